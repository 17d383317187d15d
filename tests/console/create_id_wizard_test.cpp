#include "clientid/create_id_wizard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <vector>

#include "definitions/home_dir.h"
#include "definitions/id_file.h"
#include "definitions/id_home.h"
#include "dialog_fixture.h"
#include "dos/folder_lock.h"
#include "dos/run_error.h"
#include "wizard_script.h"

namespace {

const char* const kId = "User ID ?";
const char* const kLog = "LOG name ?";
const char* const kPw = "User Password(s) ?";
const char* const kInv = "Inventory data ?";
const char* const kOs2 = "OS/2 ?";
const char* const kCmd = "SHELLed Command ?";
const char* const kDload = "DLOAD name(s) ?";
const char* const kSave = "SAVE ?";
const char* const kCancel = " Cancel ";
const uint16_t kClear = kbCtrlY;  // empties an input line

class CreateIdWizardTest : public IdHome {
 protected:
  void Run(const std::vector<WizardStep>& steps) {
    QueueSteps(h.driver, steps);
    CreateIdWizard();
    EXPECT_TRUE(h.driver.ScriptDone());
  }
  bool Written() const { return !Listing("USERIDS").empty(); }
  // Create ID of `id` with one password up to "SAVE ?", answered Yes.
  static std::vector<WizardStep> ToSave(const std::string& id) {
    return {{kId, id}, {kLog},   {kPw, "new"}, {kPw},  {kInv, "", kbEsc},
            {kCmd},    {kDload}, {kCmd},       {kSave}};
  }

  HeadlessKit h;
};

std::string Crlf(std::initializer_list<const char*> lines) {
  std::string s;
  for (const char* l : lines) s += std::string(l) + "\r\n";
  return s;
}

TEST_F(CreateIdWizardTest, WholePathWritesTheIdFile) {
  h.driver.Then([&] {
    // The dialog asks with its exact message.
    EXPECT_GE(h.driver.Find("Please enter the ID").x, 0);
    EXPECT_GE(h.driver.Find("of A-Z, 1-9 & no spaces").x, 0);
  });
  QueueSteps(h.driver, {{kId, "ab-1"}, {" Invalid ID "}, {kId, "client7"}});
  h.driver.Then([&] {
    EXPECT_GE(h.driver.Find(" default is \"ZEMPRAL.LOG\"").x, 0);
    EXPECT_GE(h.driver.Find("ZEMPRAL ").x, 0);  // the initial text
  });
  QueueSteps(h.driver, {{kLog, "log7"}});
  h.driver.Then([&] {
    EXPECT_GE(h.driver.Find("Enter Password for CLIENT7").x, 0);
    EXPECT_GE(h.driver.Find("25 PWs are allowed").x, 0);
  });
  QueueSteps(h.driver, {
                           {kPw, "secret1"},
                           {kPw, "pw 2"},  // kept in its slot after the warning
                           {" Invalid Password "},
                           {kPw},  // empty second entry ends the list
                           {kInv},
                           {kOs2, "", kbEsc},  // a DOS client
                           {kCmd, "net use x:"},
                           {kCmd},
                           {kDload, "tools"},
                           {kDload, "a.b"},
                           {" Invalid DLOAD "},
                           {kDload},
                           {kCmd, "echo a=b"},
                           {kCmd},
                           {kSave},
                       });
  CreateIdWizard();
  EXPECT_TRUE(h.driver.ScriptDone());
  EXPECT_EQ(Contents("USERIDS/CLIENT7.ID"),
            Crlf({
                "******* ZEMPRAL IDentification file for CLIENT7 ******",
                "*** log file name ***",
                "LOG=LOG7.LOG",
                "*** PassWords for this ID ***",
                "PW=SECRET1",
                "PW=PW 2",
                "*** Commands executed before any file movement ***",
                "*******  Dummy CMD entry to be edited  *******",
                "CMD=TALLYD  CLIENT7",
                "CMD=NULL",
                "CMD=NET USE X:",
                "******* NULL DLOAD entry to be edited *******",
                "DLOAD=NULL",
                "DLOAD=TOOLS",
                "DLOAD=A.B",
                "*** Commands executed after any file movement ***",
                "*******  Dummy CMD entry to be edited  *******",
                "CMD=NULL",
                "CMD=ECHO A=B",
            }));
}

TEST_F(CreateIdWizardTest, AcceptedDefaultsAndAnOs2Inventory) {
  Run({{kId, "x1"},
       {kLog},  // the initial ZEMPRAL
       {kPw, "p"},
       {kPw},
       {kInv},
       {kOs2},
       {kCmd},
       {kDload},
       {kCmd},
       {kSave}});
  EXPECT_EQ(Contents("USERIDS/X1.ID"), Crlf({
                                           "******* ZEMPRAL IDentification file for X1 ******",
                                           "*** log file name ***",
                                           "LOG=ZEMPRAL.LOG",
                                           "*** PassWords for this ID ***",
                                           "PW=P",
                                           "*** Commands executed before any file movement ***",
                                           "*******  Dummy CMD entry to be edited  *******",
                                           "CMD=TALLYO  X1",
                                           "CMD=NULL",
                                           "******* NULL DLOAD entry to be edited *******",
                                           "DLOAD=NULL",
                                           "*** Commands executed after any file movement ***",
                                           "*******  Dummy CMD entry to be edited  *******",
                                           "CMD=NULL",
                                       }));
}

TEST_F(CreateIdWizardTest, TwentyFivePasswordsEvenInvalidOnesThenNoInventory) {
  std::vector<WizardStep> steps = {{kId, "c"}, {kLog, "", kClear}, {kLog}};
  for (int k = 1; k <= MaxListEntries; ++k) {
    steps.push_back({kPw, "a b"});
    steps.push_back({" Invalid Password "});
  }
  // No 26th password is asked; No to the inventory skips the OS/2 question.
  steps.insert(steps.end(), {{kInv, "", kbEsc}, {kCmd}, {kDload}, {kCmd}, {kSave}});
  ClientId.Os2Client = true;  // left from an earlier run; without inventory it has no effect
  Run(steps);
  std::string file = Contents("USERIDS/C.ID");
  EXPECT_NE(file.find("LOG=ZEMPRAL.LOG\r\n"), std::string::npos);
  size_t count = 0;
  for (size_t at = file.find("PW=A B\r\n"); at != std::string::npos;
       at = file.find("PW=A B", at + 1))
    ++count;
  EXPECT_EQ(count, 25u);
  EXPECT_EQ(file.find("TALLY"), std::string::npos);
}

// Each script ends the wizard early; none writes a file.
TEST_F(CreateIdWizardTest, CancelsAndRefusalsWriteNothing) {
  struct Case {
    const char* name;
    std::vector<WizardStep> steps;
  };
  const std::vector<WizardStep> toInventory = {{kId, "id"}, {kLog}, {kPw, "p"}, {kPw}};
  auto after = [&](std::vector<WizardStep> tail) {
    std::vector<WizardStep> s = toInventory;
    s.insert(s.end(), tail.begin(), tail.end());
    return s;
  };
  const Case cases[] = {
      {"esc at the id", {{kId, "", kbEsc}, {kCancel}}},
      {"empty id", {{kId}, {kCancel}}},
      {"typed cancel mark", {{kId, "///"}, {kCancel}}},
      {"invalid id asked again, then cancelled",
       {{kId, "a b"}, {" Invalid ID "}, {kId, "", kbEsc}, {kCancel}}},
      {"cancel at the log", {{kId, "id"}, {kLog, "", kbEsc}, {kCancel}}},
      {"invalid log asked again with its initial text, then cancelled",
       {{kId, "id"}, {kLog, "a-b"}, {" Invalid ID "}, {kLog, "", kbEsc}, {kCancel}}},
      {"empty first password", {{kId, "id"}, {kLog}, {kPw}, {kCancel}}},
      {"cancel at the second password", {{kId, "id"}, {kLog}, {kPw, "p"}, {kPw, "///"}, {kCancel}}},
      {"cancel at a command before", after({{kInv, "", kbEsc}, {kCmd, "", kbEsc}, {kCancel}})},
      {"cancel at a dload name",
       after({{kInv, "", kbEsc}, {kCmd}, {kDload, "", kbEsc}, {kCancel}})},
      {"cancel at a command after",
       after({{kInv, "", kbEsc}, {kCmd}, {kDload}, {kCmd, "x"}, {kCmd, "", kbEsc}, {kCancel}})},
      // No to the save question ends silently: a message box here would run out of script.
      {"no to save", after({{kInv, "", kbEsc}, {kCmd}, {kDload}, {kCmd}, {kSave, "", kbEsc}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Run(c.steps);
    EXPECT_FALSE(Written());
  }
}

// A typo must not wipe another client's file: SAVE over an existing ID file asks first, and
// Enter alone answers No.
TEST_F(CreateIdWizardTest, SavingOverAnExistingIdAsksFirst) {
  for (uint16_t answer : {uint16_t(kbEsc), uint16_t(kbEnter), uint16_t(kbAltY)}) {
    SCOPED_TRACE(answer);
    MakeFile("USERIDS/client7.id", "PW=OLD\r\n");
    std::vector<WizardStep> steps = ToSave("client7");
    steps.push_back({"CLIENT7.ID exists. Replace it?", "", answer});
    Run(steps);
    const std::string file = Contents("USERIDS/client7.id");
    if (answer != kbAltY) {
      EXPECT_EQ(file, "PW=OLD\r\n") << "No writes nothing";
    } else {
      EXPECT_NE(file.find("PW=NEW\r\n"), std::string::npos) << file;
    }
    // The folder's lock is made only by a save, never while a question is open.
    const std::vector<std::string> saved = {".zemadm.lock", "client7.id"}, kept = {"client7.id"};
    EXPECT_EQ(Listing("USERIDS"), answer == kbAltY ? saved : kept);
  }
}

// Another administrator saving in USERIDS holds its lock: after the wait the box names who,
// and asks "Try again?"; No writes nothing, Yes once the other is done saves.
TEST_F(CreateIdWizardTest, AFolderBeingSavedIsWaitedForThenAskedAbout) {
  dos::SetLockProgram("zemctl import");
  dos::SetLockWait(std::chrono::milliseconds(50));
  for (uint16_t answer : {uint16_t(kbEsc), uint16_t(kbEnter)}) {
    auto folder = std::make_unique<dos::Folder>(dos::DosPath("D:\\USERIDS"));
    auto other = std::make_unique<dos::FolderLock>(*folder);
    ASSERT_TRUE(other->Take());
    QueueSteps(h.driver, ToSave("client7"));
    h.driver.Then([&] {
      EXPECT_GE(h.driver.Find("USERIDS is being saved").x, 0) << h.driver.Text();
      EXPECT_GE(h.driver.Find("(zemctl import, pid " + std::to_string(getpid()) + ")").x, 0);
      other.reset();  // the other is done
    });
    QueueSteps(h.driver, {{"Try again?", "", answer}});
    CreateIdWizard();
    EXPECT_TRUE(h.driver.ScriptDone());
    EXPECT_EQ(std::filesystem::exists(Native("USERIDS/CLIENT7.ID")), answer == kbEnter);
  }
  dos::SetLockWait(std::chrono::seconds(10));
  dos::SetLockProgram("zemadm");
}

// A link in USERIDS that leads out of it ends the save with run-time error 5: nothing is
// written, there or where it leads.
TEST_F(CreateIdWizardTest, ASaveThatMeetsALinkOutOfUseridsIsRefused) {
  MakeDir("ETC");
  MakeFile("ETC/some.conf", "root's\n");
  ASSERT_EQ(symlink(Native("ETC/some.conf").c_str(), Native("USERIDS/CLIENT7.ID").c_str()), 0);
  QueueSteps(h.driver, ToSave("client7"));
  try {
    CreateIdWizard();
    ADD_FAILURE() << "saved through the link";
  } catch (const dos::RunError& e) {
    EXPECT_EQ(e.Code, 5);
    EXPECT_NE(e.Note.find("a symbolic link to " + Native("ETC/some.conf")), std::string::npos);
  }
  EXPECT_EQ(Contents("ETC/some.conf"), "root's\n");
  EXPECT_EQ(Listing("USERIDS"), std::vector<std::string>{"CLIENT7.ID"});
  EXPECT_EQ(Listing("ETC"), std::vector<std::string>{"some.conf"});
}

// Without USERIDS, or when it takes no new file, the program ends before the first prompt:
// nothing is typed in vain.
TEST_F(CreateIdWizardTest, AFolderThatTakesNoFileEndsTheProgramFirst) {
  std::filesystem::remove_all(Native("USERIDS"));
  try {
    CreateIdWizard();
    ADD_FAILURE() << "no run-time error";
  } catch (const dos::RunError& e) {
    EXPECT_EQ(e.Code, 3);
  }
  EXPECT_TRUE(h.driver.ScriptDone()) << "a prompt was shown";
}

// Installed in x/zempral beside x/ZEMPRAL: the console writes its own USERIDS, never the twin's.
TEST_F(CreateIdWizardTest, WritesIntoItsOwnInstallationNotATwin) {
  MakeDir("x/ZEMPRAL/USERIDS");
  MakeDir("x/zempral/USERIDS");
  SetHomeDir(dos::DosPath::OfHost('D', {"x", "zempral"}, true));
  Run(ToSave("new1"));
  EXPECT_EQ(Listing("x/zempral/USERIDS"), (std::vector<std::string>{".zemadm.lock", "NEW1.ID"}));
  EXPECT_EQ(Listing("x/ZEMPRAL/USERIDS"), std::vector<std::string>{});
}

TEST_F(CreateIdWizardTest, CancelShowsItsMessageAndLeavesWhatWasEntered) {
  QueueSteps(h.driver, {{kId, "abc1"}, {kLog, "", kbEsc}});
  h.driver.Then([&] { EXPECT_GE(h.driver.Find(" ID creation canceled ").x, 0); }).Key(kbEnter);
  CreateIdWizard();
  EXPECT_TRUE(h.driver.ScriptDone());
  EXPECT_EQ(ClientId.Id, "ABC1");
}

TEST_F(CreateIdWizardTest, EveryRunStartsWithEmptyLists) {
  ClientId.Passwords[2] = "OLD";
  ClientId.DloadNames[1] = "OLD";
  Run(ToSave("n"));
  std::string file = Contents("USERIDS/N.ID");
  EXPECT_EQ(file.find("OLD"), std::string::npos) << file;
}

}  // namespace
