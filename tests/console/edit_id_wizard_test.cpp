#include "clientid/edit_id_wizard.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "definitions/home_dir.h"
#include "definitions/id_file.h"
#include "dialog_fixture.h"
#include "dos/drives.h"
#include "dos/run_error.h"
#include "dos/temp_tree.h"

namespace {

// What PickFromList gathers from a source: items 1, 2, ... up to the first empty text.
std::vector<std::string> Gather(std::string (*source)(int16_t)) {
  std::vector<std::string> items;
  NewShown = false;
  for (int16_t n = 1; n < 100; ++n) {
    std::string text = source(n);
    if (text.empty()) break;
    items.push_back(text);
  }
  return items;
}

TEST(EditIdItemSources, ListsUpToTheSecondHole) {
  struct Case {
    const char* what;
    std::vector<std::string> slots;  // slots 1, 2, ...
    std::vector<std::string> items;
  } cases[] = {
      {"empty", {}, {"< NEW >"}},
      {"three", {"A", "B", "C"}, {"A", "B", "C", "< NEW >"}},
      {"hole at 2", {"A", "", "C"}, {"A", "< NEW >", "C"}},
      {"behind a second hole", {"A", "", "C", "", "E"}, {"A", "< NEW >", "C"}},
  };
  for (const auto& k : cases) {
    ResetClientId();
    for (size_t i = 0; i < k.slots.size(); ++i) ClientId.DloadNames[i + 1] = k.slots[i];
    EXPECT_EQ(Gather(DloadNameItems), k.items) << k.what;
  }
  // 25 entries fill every slot: no "< NEW >", and slot 26 is never asked for.
  ResetClientId();
  for (int i = 1; i <= MaxListEntries; ++i) ClientId.Passwords[i] = "P" + std::to_string(i);
  ClientId.Passwords[0] = "ZEMPRAL.LOG";
  auto items = Gather(PasswordItems);
  ASSERT_EQ(items.size(), 25u);
  EXPECT_EQ(items.front(), "P1");
  EXPECT_EQ(items.back(), "P25");
  // Each table has its own source.
  ClientId.PreCommands[1] = "PRE";
  ClientId.PostCommands[1] = "POST";
  EXPECT_EQ(Gather(PreCommandItems), (std::vector<std::string>{"PRE", "< NEW >"}));
  EXPECT_EQ(Gather(PostCommandItems), (std::vector<std::string>{"POST", "< NEW >"}));
  ResetClientId();
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// The file as the console writes it, with the parts a test changes.
std::string IdFile(const std::string& id, const std::string& log,
                   const std::vector<std::string>& pws, const std::vector<std::string>& dloads) {
  std::vector<std::string> l = {"******* ZEMPRAL IDentification file for " + id + " ******",
                                "*** log file name ***", "LOG=" + log,
                                "*** PassWords for this ID ***"};
  for (const auto& p : pws) l.push_back("PW=" + p);
  l.insert(l.end(),
           {"*** Commands executed before any file movement ***",
            "*******  Dummy CMD entry to be edited  *******", "CMD=TALLYD  " + id, "CMD=NULL",
            "CMD=NET USE X:", "******* NULL DLOAD entry to be edited *******", "DLOAD=NULL"});
  for (const auto& d : dloads) l.push_back("DLOAD=" + d);
  l.insert(l.end(),
           {"*** Commands executed after any file movement ***",
            "*******  Dummy CMD entry to be edited  *******", "CMD=NULL", "CMD=ECHO DONE"});
  return Lines(l);
}

// Hand-written: lower case, Unix line ends, the inventory line of an OS/2 client.
const char* const kHandWritten =
    "log=zempral.log\n"
    "pw=alpha\npw=bravo\npw=charlie\n"
    "cmd=tallyo  client7\ncmd=net use x:\n"
    "dload=null\ndload=tools\n"
    "cmd=echo done\n";

class EditIdWizardTest : public TempTree {
 protected:
  void SetUp() override {
    TempTree::SetUp();
    ResetClientId();
    MakeDir("ADMIN/USERIDS");
    MakeDir("ADMIN/OTHER");
    MakeFile("ADMIN/USERIDS/client7.id", kHandWritten);
    SetHomeDir("D:\\ADMIN\\");
    dos::ChDir("D:\\ADMIN");
  }
  void TearDown() override {
    ResetClientId();
    TempTree::TearDown();
  }

  // Checks that a dialog showing `text` is open, types `typed`, presses `key`.
  static void Step(TMemoryDriver& d, const std::string& text, const std::string& typed = "",
                   uint16_t key = kbEnter) {
    d.Then([&d, text] {
      EXPECT_NE(d.Find(text).x, -1) << "no \"" << text << "\" in\n" << d.Text();
    });
    if (!typed.empty()) d.Type(typed);
    d.Key(key);
  }
  // From the LOG prompt to the end: LOG kept, inventory yes, not OS/2, lists left, saved.
  static void RestUnchanged(TMemoryDriver& d) {
    Step(d, "Edit LOG name ?");
    Step(d, "Inventory data ?");
    Step(d, "OS/2 ?", "", kbEsc);
    Step(d, "before DLOAD attempt", "", kbEsc);
    Step(d, "Change DLOADs", "", kbEsc);
    Step(d, "after any DLOAD attempt", "", kbEsc);
    Step(d, "SAVE ?");
  }

  void RunWizard(HeadlessKit& h) {
    EditIdWizard();
    EXPECT_TRUE(h.driver.ScriptDone()) << "the wizard ended early";
    EXPECT_EQ(dos::GetDir(0), "D:\\ADMIN");
  }
};

const std::vector<std::string> kPws = {"ALPHA", "BRAVO", "CHARLIE"};

TEST_F(EditIdWizardTest, EditsAndSaves) {
  struct Case {
    const char* what;
    std::function<void(TMemoryDriver&)> script;
    std::string file;
  } cases[] = {
      {"Cont everywhere rewrites the same entries",
       [](TMemoryDriver& d) {
         Step(d, "ID to edit");
         Step(d, "PassWord ?", "", kbEsc);
         RestUnchanged(d);
       },
       IdFile("CLIENT7", "ZEMPRAL.LOG", kPws, {"TOOLS"})},
      {"< NEW > adds a fourth password",
       [](TMemoryDriver& d) {
         Step(d, "ID to edit");
         d.Then([&d] {
           // Three passwords and "< NEW >", one below the other.
           TPoint a = d.Find("ALPHA"), n = d.Find("< NEW >");
           EXPECT_EQ(n.x, a.x);
           EXPECT_EQ(n.y, a.y + 3);
         });
         d.Key(kbDown).Key(kbDown).Key(kbDown);
         Step(d, "PassWord ?");
         Step(d, "Enter Password for CLIENT7", "delta");
         Step(d, "PassWord ?", "", kbEsc);
         RestUnchanged(d);
       },
       IdFile("CLIENT7", "ZEMPRAL.LOG", {"ALPHA", "BRAVO", "CHARLIE", "DELTA"}, {"TOOLS"})},
      {"an emptied second password leaves a hole for < NEW >",
       [](TMemoryDriver& d) {
         Step(d, "ID to edit");
         d.Key(kbDown);
         Step(d, "PassWord ?");
         Step(d, "User Password(s) ?", "", kbDel);
         d.Key(kbEnter);
         d.Then([&d] {
           TPoint a = d.Find("ALPHA"), n = d.Find("< NEW >"), c = d.Find("CHARLIE");
           EXPECT_EQ(d.Find("BRAVO").x, -1);
           EXPECT_EQ(n.y, a.y + 1);
           EXPECT_EQ(c.y, a.y + 2);
         });
         Step(d, "PassWord ?", "", kbEsc);
         RestUnchanged(d);
       },
       IdFile("CLIENT7", "ZEMPRAL.LOG", {"ALPHA", "CHARLIE"}, {"TOOLS"})},
      {"an invalid password is reported and not stored",
       [](TMemoryDriver& d) {
         Step(d, "ID to edit");
         Step(d, "PassWord ?");
         Step(d, "User Password(s) ?", "a b");
         Step(d, " Invalid Password ");
         Step(d, "PassWord ?", "", kbEsc);
         RestUnchanged(d);
       },
       IdFile("CLIENT7", "ZEMPRAL.LOG", kPws, {"TOOLS"})},
      {"LOG name: invalid asked again, then abc gives ABC.LOG",
       [](TMemoryDriver& d) {
         Step(d, "ID to edit");
         Step(d, "PassWord ?", "", kbEsc);
         Step(d, "Edit LOG name ?", "a-b");
         Step(d, " Invalid ID ");
         d.Then([&d] { EXPECT_NE(d.Find("ZEMPRAL").x, -1) << "asked again with the old name"; });
         Step(d, "Edit LOG name ?", "abc");
         Step(d, "Inventory data ?");
         Step(d, "OS/2 ?", "", kbEsc);
         Step(d, "before DLOAD attempt", "", kbEsc);
         Step(d, "Change DLOADs", "", kbEsc);
         Step(d, "after any DLOAD attempt", "", kbEsc);
         Step(d, "SAVE ?");
       },
       IdFile("CLIENT7", "ABC.LOG", kPws, {"TOOLS"})},
      {"an empty LOG entry keeps the LOG name; DLOAD names need no name rule",
       [](TMemoryDriver& d) {
         Step(d, "ID to edit");
         Step(d, "PassWord ?", "", kbEsc);
         Step(d, "Edit LOG name ?", "", kbDel);
         d.Key(kbEnter);
         Step(d, "Inventory data ?");
         Step(d, "OS/2 ?", "", kbEsc);
         Step(d, "before DLOAD attempt", "", kbEsc);
         d.Key(kbDown);
         Step(d, "Change DLOADs");
         Step(d, "Edit DLOAD list", "a b");
         Step(d, "Change DLOADs", "", kbEsc);
         Step(d, "after any DLOAD attempt", "", kbEsc);
         Step(d, "SAVE ?");
       },
       IdFile("CLIENT7", "ZEMPRAL.LOG", kPws, {"TOOLS", "A B"})},
  };
  for (const auto& k : cases) {
    MakeFile("ADMIN/USERIDS/client7.id", kHandWritten);
    HeadlessKit h;
    k.script(h.driver);
    RunWizard(h);
    // Written back over the file that was chosen, not beside it (the folder's lock beside).
    EXPECT_EQ(Listing("ADMIN/USERIDS"), (std::vector<std::string>{".zemadm.lock", "client7.id"}))
        << k.what;
    EXPECT_EQ(Contents("ADMIN/USERIDS/client7.id"), k.file) << k.what;
  }
}

// Every way out before saving writes nothing; the messages are those of each step.
TEST_F(EditIdWizardTest, EndsWithoutWriting) {
  struct Case {
    const char* what;
    std::function<void(TMemoryDriver&)> script;
  } cases[] = {
      {"file dialog cancelled",
       [](TMemoryDriver& d) {
         Step(d, "ID to edit", "", kbEsc);
         Step(d, " ID edit canceled ");
       }},
      {"OK without a file ends quietly",
       [](TMemoryDriver& d) {
         d.Key(kbTab).Key(kbTab);
         Step(d, "ID to edit");
       }},
      {"password prompt cancelled ends quietly",
       [](TMemoryDriver& d) {
         Step(d, "ID to edit");
         Step(d, "PassWord ?");
         Step(d, "User Password(s) ?", "", kbEsc);
       }},
      {"/// at the password prompt is a cancel",
       [](TMemoryDriver& d) {
         Step(d, "ID to edit");
         Step(d, "PassWord ?");
         Step(d, "User Password(s) ?", "///");
       }},
      {"LOG prompt cancelled",
       [](TMemoryDriver& d) {
         Step(d, "ID to edit");
         Step(d, "PassWord ?", "", kbEsc);
         Step(d, "Edit LOG name ?", "///");
         Step(d, " ID edit canceled ");
       }},
      {"command prompt cancelled",
       [](TMemoryDriver& d) {
         Step(d, "ID to edit");
         Step(d, "PassWord ?", "", kbEsc);
         Step(d, "Edit LOG name ?");
         Step(d, "Inventory data ?", "", kbEsc);
         Step(d, "before DLOAD attempt");
         Step(d, "Edit Commands", "", kbEsc);
         Step(d, " ID edit canceled ");
       }},
      {"DLOAD prompt cancelled",
       [](TMemoryDriver& d) {
         Step(d, "ID to edit");
         Step(d, "PassWord ?", "", kbEsc);
         Step(d, "Edit LOG name ?");
         Step(d, "Inventory data ?", "", kbEsc);
         Step(d, "before DLOAD attempt", "", kbEsc);
         Step(d, "Change DLOADs");
         Step(d, "Edit DLOAD list", "///");
         Step(d, " ID edit canceled ");
       }},
      {"No to saving",
       [](TMemoryDriver& d) {
         Step(d, "ID to edit");
         Step(d, "PassWord ?", "", kbEsc);
         Step(d, "Edit LOG name ?", "abc");
         Step(d, "Inventory data ?", "", kbEsc);
         Step(d, "before DLOAD attempt", "", kbEsc);
         Step(d, "Change DLOADs", "", kbEsc);
         Step(d, "after any DLOAD attempt", "", kbEsc);
         Step(d, "SAVE ?", "", kbEsc);
       }},
  };
  for (const auto& k : cases) {
    HeadlessKit h;
    k.script(h.driver);
    RunWizard(h);
    EXPECT_EQ(Contents("ADMIN/USERIDS/client7.id"), kHandWritten) << k.what;
  }
}

// A file chosen elsewhere is saved into USERIDS under its ID; the original stays as it was.
TEST_F(EditIdWizardTest, FileOutsideUseridsIsWrittenIntoUserids) {
  MakeFile("ADMIN/OTHER/CLIENT9.ID", kHandWritten);
  HeadlessKit h;
  TMemoryDriver& d = h.driver;
  d.Key(kbTab).Key(kbEnter);   // ".." into D:\ADMIN
  d.Key(kbDown).Key(kbEnter);  // OTHER
  d.Key(kbShiftTab);
  Step(d, "CLIENT9.ID");
  // CLIENT7's inventory line is not this ID's: a save drops it. No is focused: Yes by its key.
  Step(d, "1 other line", "", kbAltY);
  Step(d, "PassWord ?", "", kbEsc);
  RestUnchanged(d);
  RunWizard(h);
  EXPECT_EQ(Contents("ADMIN/OTHER/CLIENT9.ID"), kHandWritten);
  EXPECT_EQ(Contents("ADMIN/USERIDS/CLIENT9.ID"),
            IdFile("CLIENT9", "ZEMPRAL.LOG", kPws, {"TOOLS"}));
}

// An entry longer than its prompt shows cut to the prompt's limit; confirmed untouched it
// stays whole, edited it is stored as typed. A LOG name without ".LOG" shows whole and stays.
TEST_F(EditIdWizardTest, OverlongEntriesShowCutAndStayWholeUnlessEdited) {
  MakeFile("ADMIN/USERIDS/client7.id",
           "log=noext\npw=abcdefghijk\npw=lmnopqrstuv\ncmd=" + std::string(50, 'x') + "\n");
  HeadlessKit h;
  TMemoryDriver& d = h.driver;
  Step(d, "ID to edit");
  Step(d, "PassWord ?");
  d.Then([&d] { EXPECT_NE(d.Find("ABCDEFGH").x, -1) << d.Text(); });
  Step(d, "User Password(s) ?");  // untouched: kept whole
  Step(d, "PassWord ?", "", kbDown);
  Step(d, "PassWord ?");                 // the second one
  Step(d, "User Password(s) ?", "XYZ");  // typed over: as typed
  Step(d, "PassWord ?", "", kbEsc);
  Step(d, "Edit LOG name ?");
  Step(d, "Inventory data ?", "", kbEsc);
  Step(d, "before DLOAD attempt");
  Step(d, "Edit Commands");  // untouched: kept whole
  Step(d, "before DLOAD attempt", "", kbEsc);
  Step(d, "Change DLOADs", "", kbEsc);
  Step(d, "after any DLOAD attempt", "", kbEsc);
  Step(d, "SAVE ?");
  RunWizard(h);
  const std::string saved = Contents("ADMIN/USERIDS/client7.id");
  EXPECT_NE(saved.find("\r\nPW=ABCDEFGHIJK\r\nPW=XYZ\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\r\nCMD=" + std::string(50, 'X') + "\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\r\nLOG=NOEXT\r\n"), std::string::npos) << saved;
}

// One client's LOG name never reaches another's file, even one whose LOG line the reader
// cannot read (a byte-order mark, blanks around the key).
TEST_F(EditIdWizardTest, EveryFileStartsFromAnEmptyLogName) {
  MakeFile("ADMIN/USERIDS/a.id", "LOG=OTHER.LOG\r\nPW=A\r\n");
  MakeFile("ADMIN/USERIDS/b.id", "\xEF\xBB\xBFLOG=X\r\nPW=B\r\n");
  {
    HeadlessKit h;  // A.ID, looked at and not saved
    TMemoryDriver& d = h.driver;
    Step(d, "A.ID");
    Step(d, "PassWord ?", "", kbEsc);
    Step(d, "Edit LOG name ?");
    Step(d, "Inventory data ?", "", kbEsc);
    Step(d, "before DLOAD attempt", "", kbEsc);
    Step(d, "Change DLOADs", "", kbEsc);
    Step(d, "after any DLOAD attempt", "", kbEsc);
    Step(d, "SAVE ?", "", kbEsc);
    RunWizard(h);
  }
  HeadlessKit h;  // then B.ID, whose LOG line the reader cannot read, saved
  TMemoryDriver& d = h.driver;
  d.Key(kbDown);
  Step(d, "B.ID");
  Step(d, "1 other line", "", kbAltY);
  Step(d, "PassWord ?", "", kbEsc);
  RestUnchanged(d);
  RunWizard(h);
  const std::string b = Contents("ADMIN/USERIDS/b.id");
  EXPECT_EQ(b.find("OTHER"), std::string::npos) << b;
  EXPECT_NE(b.find("\r\nLOG=\r\n"), std::string::npos) << b;
  EXPECT_EQ(Contents("ADMIN/USERIDS/a.id"), "LOG=OTHER.LOG\r\nPW=A\r\n");
}

// A file whose name no ID can have is refused right after the choice: its name would end up
// in the file (a CR in it would forge a line).
TEST_F(EditIdWizardTest, AFileNameNoIdCanHaveIsRefused) {
  std::filesystem::remove(Native("ADMIN/USERIDS/client7.id"));
  for (const char* name : {"TOOLONGID.ID", "x\rCMD=DEL.ID", "a-b.id"}) {
    MakeFile(std::string("ADMIN/USERIDS/") + name, "PW=A\r\n");
    HeadlessKit h;
    Step(h.driver, "ID to edit");
    Step(h.driver, " Invalid ID ");
    RunWizard(h);
    EXPECT_EQ(Contents(std::string("ADMIN/USERIDS/") + name), "PW=A\r\n") << name;
    EXPECT_EQ(Listing("ADMIN/USERIDS").size(), 1u) << name;
    std::filesystem::remove(Native(std::string("ADMIN/USERIDS/") + name));
  }
}

// A link in USERIDS that leads out of it is refused in a box before anything is read.
TEST_F(EditIdWizardTest, ALinkOutOfUseridsIsRefusedBeforeAnythingIsRead) {
  std::filesystem::remove(Native("ADMIN/USERIDS/client7.id"));
  MakeDir("ETC");
  MakeFile("ETC/some.conf", "PW=ROOT\n");
  ASSERT_EQ(symlink(Native("ETC/some.conf").c_str(), Native("ADMIN/USERIDS/VICTIM.ID").c_str()), 0);
  HeadlessKit h;
  Step(h.driver, "ID to edit");
  h.driver.Then([&h] {
    EXPECT_NE(h.driver.Find("is a symbolic link,").x, -1) << h.driver.Text();
    EXPECT_NE(h.driver.Find("not followed in USERIDS:").x, -1);
    EXPECT_EQ(h.driver.Find("ROOT").x, -1) << "read";
  });
  Step(h.driver, " Invalid ID ");
  RunWizard(h);
  EXPECT_EQ(Contents("ETC/some.conf"), "PW=ROOT\n");
}

// What a save would drop is told before the first prompt; No leaves the file as it was.
TEST_F(EditIdWizardTest, NoToWhatASaveDropsLeavesTheFile) {
  std::string file = "* kept by hand\r\n";
  for (int i = 1; i <= 30; ++i) file += "PW=P" + std::to_string(i) + "\r\n";
  MakeFile("ADMIN/USERIDS/client7.id", file);
  HeadlessKit h;
  Step(h.driver, "ID to edit");
  h.driver.Then([&h] {
    EXPECT_NE(h.driver.Find("CLIENT7.ID: SAVE drops").x, -1) << h.driver.Text();
    EXPECT_NE(h.driver.Find("5 entries past the 25th").x, -1);
    EXPECT_NE(h.driver.Find("and 1 other line.").x, -1);
  });
  Step(h.driver, "Edit anyway?", "", kbEsc);
  RunWizard(h);
  EXPECT_EQ(Contents("ADMIN/USERIDS/client7.id"), file);
}

// Two administrators on one ID: a save over a file that changed since it was read asks first,
// No focused, also where the other saved by rename (the same name, another file) or in place.
TEST_F(EditIdWizardTest, AFileChangedSinceItWasReadIsNotOverwrittenSilently) {
  const std::string theirs = "PW=THEIRS\r\n";
  for (bool rename : {false, true}) {
    for (uint16_t answer : {uint16_t(kbEsc), uint16_t(kbEnter), uint16_t(kbAltY)}) {
      SCOPED_TRACE(std::to_string(rename) + " " + std::to_string(answer));
      MakeFile("ADMIN/USERIDS/client7.id", kHandWritten);
      HeadlessKit h;
      TMemoryDriver& d = h.driver;
      Step(d, "ID to edit");
      Step(d, "PassWord ?", "", kbEsc);
      d.Then([this, rename, theirs] {
        if (!rename) return MakeFile("ADMIN/USERIDS/client7.id", theirs);
        MakeFile("ADMIN/USERIDS/new.tmp", theirs);
        std::filesystem::rename(Native("ADMIN/USERIDS/new.tmp"),
                                Native("ADMIN/USERIDS/client7.id"));
      });
      RestUnchanged(d);
      Step(d, "CLIENT7.ID changed since it was read", "", answer);
      RunWizard(h);
      EXPECT_EQ(Contents("ADMIN/USERIDS/client7.id"),
                answer == kbAltY ? IdFile("CLIENT7", "ZEMPRAL.LOG", kPws, {"TOOLS"}) : theirs);
    }
  }
}

// Installed in x/zempral beside x/ZEMPRAL: the ID read and written is its own, not the twin's.
TEST_F(EditIdWizardTest, ReadsAndWritesItsOwnInstallationNotATwin) {
  MakeDir("x/ZEMPRAL/USERIDS");
  MakeDir("x/zempral/USERIDS");
  MakeFile("x/ZEMPRAL/USERIDS/A.ID", "PW=TWIN\r\n");
  MakeFile("x/zempral/USERIDS/A.ID", "PW=OWN\r\n");
  SetHomeDir(dos::DosPath::OfHost('D', {"x", "zempral"}, true));
  HeadlessKit h;
  TMemoryDriver& d = h.driver;
  Step(d, "ID to edit");
  d.Then([&d] { EXPECT_NE(d.Find("OWN").x, -1) << d.Text(); });
  Step(d, "PassWord ?", "", kbEsc);
  RestUnchanged(d);
  EditIdWizard();
  EXPECT_TRUE(h.driver.ScriptDone());
  EXPECT_EQ(Contents("x/ZEMPRAL/USERIDS/A.ID"), "PW=TWIN\r\n");
  EXPECT_NE(Contents("x/zempral/USERIDS/A.ID").find("PW=OWN\r\n"), std::string::npos);
}

TEST_F(EditIdWizardTest, MissingUseridsEndsTheProgram) {
  std::filesystem::remove_all(Native("ADMIN/USERIDS"));
  HeadlessKit h;
  try {
    EditIdWizard();
    ADD_FAILURE() << "no run-time error";
  } catch (const dos::RunError& e) {
    EXPECT_EQ(e.Code, 3);
  }
}

// With the program in a root directory the wizard goes back to that root, not to the drive's
// current directory.
TEST_F(EditIdWizardTest, HomeInARootDirectory) {
  MakeDir("USERIDS");
  SetHomeDir("D:\\");
  HeadlessKit h;
  Step(h.driver, "ID to edit", "", kbEsc);
  Step(h.driver, " ID edit canceled ");
  EditIdWizard();
  EXPECT_EQ(dos::GetDir(0), "D:\\");
}

}  // namespace
