/*
 * Drives the DLOAD wizard with scripts of screen texts and keys, on a temporary tree reached as
 * drive D:, and checks the files it writes. A script is queued before the wizard is called,
 * because the call returns only when the questions are over; checks of the screen are queued
 * between steps and run when the script gets there. A finished script shows that the wizard asked
 * for as much as was queued. The catalogue, the download definition and the home directory outlive
 * a test, so the fixture resets them on both sides.
 */
#include "dload/create_dload_wizard.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "definitions/catalogue.h"
#include "definitions/dload_file.h"
#include "definitions/home_dir.h"
#include "dialog_fixture.h"
#include "dload/dload_steps.h"
#include "dos/run_error.h"
#include "dos/temp_tree.h"
#include "wizard_script.h"

namespace {

// Steps name the box they answer by these texts, so a reworded box must be changed here as well.
const char* const kName = "Name DLOAD";
const char* const kSpec = "Distribution Directory";
const char* const kNotFound = "Directory not found";
const char* const kFiles = "Toggle files to include";
const char* const kKeys = "Toggle key file(s)";
const char* const kNoneSelected = "No files selected";
const char* const kSource = "SOURCE Directory";
const char* const kDest = "DISTRIBUTION Directory";
const char* const kCreate = "Destination directory ?";
const char* const kSave = "SAVE ?";
const char* const kCancelled = "DLOAD creation canceled";
const uint16_t kClear = kbCtrlY;  // empties an input line

// Home D:\ with DLOADS, and D:\SRC holding HELP.TXT, PROG.EXE, README and a subdirectory.
class CreateDloadWizardTest : public TempTree {
 protected:
  void SetUp() override {
    TempTree::SetUp();
    EmptyCatalogue();
    ResetDownloadDefinition();
    SetHomeDir("D:\\");
    MakeDir("DLOADS");
    MakeDir("SRC/SUB");
    // The sizes matter: 3072 and 2048 add up to the 5120 that the whole-path test expects as
    // required space.
    MakeFile("SRC/HELP.TXT", std::string(3072, 'h'));
    MakeFile("SRC/PROG.EXE", std::string(2048, 'p'));
    MakeFile("SRC/README", "r");
    // The written file shows date and time, so they are fixed for the two files that get selected.
    // README is never selected here and keeps its own time.
    Stamp("SRC/HELP.TXT", 1993, 3, 7, 9, 5);
    Stamp("SRC/PROG.EXE", 1993, 1, 15, 10, 30);
  }
  void TearDown() override {
    EmptyCatalogue();
    ResetDownloadDefinition();
    HomeDir = dos::DosPath();
    TempTree::TearDown();
  }
  // For tests that need no look at the screen in between. It can be called more than once in a
  // test, as each call queues a fresh script on the same driver.
  void Run(const std::vector<WizardStep>& steps) {
    QueueSteps(h.driver, steps);
    CreateDloadWizard();
    EXPECT_TRUE(h.driver.ScriptDone());
  }
  // Counts anything in the directory, so even a lock file left by a cancelled run would show.
  bool Written() const { return !Listing("DLOADS").empty(); }

  HeadlessKit h;
};

// The last line gets its CR LF too, as the written file ends with one.
std::string Crlf(std::initializer_list<const char*> lines) {
  std::string s;
  for (const char* l : lines) s += std::string(l) + "\r\n";
  return s;
}

// Through the name and the directory specification to the first toggle pass.
const std::vector<WizardStep> kToFiles = {{kName, "tools"}, {kSpec, "d:\\src\\*.*"}};

// The first script is taken by value, so shared beginnings such as kToFiles stay unchanged.
std::vector<WizardStep> Join(std::vector<WizardStep> a, std::initializer_list<WizardStep> b) {
  a.insert(a.end(), b);
  return a;
}

// Goes through every question, giving answers that are refused before good ones: a name with a
// blank, a missing directory, a pattern that matches no file, a toggle pass with nothing marked
// and a blank source.
TEST_F(CreateDloadWizardTest, WholePathWritesTheDloadFile) {
  QueueSteps(h.driver, {
                           {kName, "a b"},
                           {" Invalid DLOAD "},
                           {kName, "tools"},
                           {kSpec, "d:\\nope\\*.*"},
                           {kNotFound},
                           {kSpec, "d:\\src\\s*"},  // only the subdirectory matches
                           {kNotFound},
                           {kSpec, "d:\\src\\*.*"},
                           {kFiles, "", kbEsc},  // nothing marked: asked whether to go on
                           {kNoneSelected},
                       });
  // Runs when the toggle pass is back after the question about going on. The two blanks before
  // each name are the mark column, so nothing may be marked yet.
  h.driver.Then([&] {
    EXPECT_EQ(h.driver.Row(7).substr(13, 12), "  HELP     T");
    EXPECT_EQ(h.driver.Row(9).substr(13, 12), "  README    ");
  });
  // Enter marks HELP.TXT, Down moves to PROG.EXE, Enter marks it and Esc ends the pass; README
  // stays out.
  QueueSteps(h.driver, {{kFiles}, {kFiles, "", kbDown}, {kFiles}, {kFiles, "", kbEsc}});
  // Only the two chosen files, in directory order, both unmarked.
  h.driver.Then([&] {
    EXPECT_EQ(h.driver.Row(7).substr(13, 12), "  HELP     T");
    EXPECT_EQ(h.driver.Row(8).substr(13, 12), "  PROG     E");
    EXPECT_EQ(h.driver.Row(9).find("README"), std::string::npos);
  });
  // One step down before Enter makes PROG.EXE the key file, which is why its line below carries
  // the K and that of HELP.TXT does not.
  QueueSteps(h.driver, {
                           {kKeys, "", kbDown},
                           {kKeys},
                           {kKeys, "", kbEsc},
                           {kSource},  // left as one blank
                           {"Please enter source directory"},
                           {kSource, "c:\\tools"},
                           {kDest, "c:\\apps\\tools"},
                           {kCreate},
                           {kSave},
                       });
  CreateDloadWizard();
  EXPECT_TRUE(h.driver.ScriptDone());
  EXPECT_EQ(Contents("DLOADS/TOOLS.DLD"), Crlf({
                                              "*******  ZEMPRAL Down LOAD file for TOOLS *******",
                                              "original selected directory = d:\\src\\*.*",
                                              "source directory to distribute = c:\\tools",
                                              "create directory",
                                              "destination of distribution = c:\\apps\\tools",
                                              "required space=5120 of 2 files",
                                              "",
                                              "   HELP     TXT     3072  03-07-93   9:05",
                                              " K PROG     EXE     2048  01-15-93  10:30",
                                          }));
  // The shared catalogue must be empty again once the wizard returns.
  EXPECT_EQ(Catalogue.Count, 0);
}

// A field emptied with Ctrl-Y is accepted, unlike the single blank it starts with, and gives a
// line with nothing after the equals sign. Esc at the question about creating the directory means
// no and does not cancel the wizard.
TEST_F(CreateDloadWizardTest, EmptiedDirectoriesAreTakenAndNoCreation) {
  Run(Join(kToFiles, {{kFiles},
                      {kFiles, "", kbEsc},
                      {kKeys},
                      {kKeys, "", kbEsc},
                      {kSource, "", kClear},
                      {kSource},
                      {kDest, "", kClear},
                      {kDest},
                      {kCreate, "", kbEsc},
                      {kSave}}));
  EXPECT_EQ(Contents("DLOADS/TOOLS.DLD"), Crlf({
                                              "*******  ZEMPRAL Down LOAD file for TOOLS *******",
                                              "original selected directory = d:\\src\\*.*",
                                              "source directory to distribute = ",
                                              "do not create directory",
                                              "destination of distribution = ",
                                              "required space=3072 of 1 files",
                                              "",
                                              " K HELP     TXT     3072  03-07-93   9:05",
                                          }));
}

// Each script ends the wizard without a file.
TEST_F(CreateDloadWizardTest, CancelsWriteNothing) {
  // One file is marked and the pass ended; toSource then marks the same file as key file. Cases
  // that stop later build on these two.
  const auto toKeys = Join(kToFiles, {{kFiles}, {kFiles, "", kbEsc}});
  const auto toSource = Join(toKeys, {{kKeys}, {kKeys, "", kbEsc}});
  struct Case {
    const char* name;
    std::vector<WizardStep> steps;
  };
  // An untouched directory specification cancels at once, while an emptied one is looked up,
  // reported as not found and asked again.
  const Case cases[] = {
      {"esc at the name", {{kName, "", kbEsc}, {kCancelled}}},
      {"empty name", {{kName}, {kCancelled}}},
      {"typed cancel mark", {{kName, "///"}, {kCancelled}}},
      {"untouched directory specification", {{kName, "t"}, {kSpec}, {kCancelled}}},
      {"emptied directory specification, then esc",
       {{kName, "t"}, {kSpec, "", kClear}, {kSpec}, {kNotFound}, {kSpec, "", kbEsc}, {kCancelled}}},
      {"no files, no going on",
       Join(kToFiles, {{kFiles, "", kbEsc}, {kNoneSelected, "", kbEsc}, {kCancelled}})},
      {"no key files, no going on",
       Join(toKeys, {{kKeys, "", kbEsc}, {kNoneSelected, "", kbEsc}, {kCancelled}})},
      {"esc at the source", Join(toSource, {{kSource, "", kbEsc}, {kCancelled}})},
      {"esc at the destination", Join(toSource, {{kSource, "x"},
                                                 {kDest},
                                                 {"Please enter destination directory"},
                                                 {kDest, "", kbEsc},
                                                 {kCancelled}})},
      // No to the save question ends silently: a message box here would run out of script.
      {"no to save", Join(toSource, {{kSource, "x"}, {kDest, "y"}, {kCreate}, {kSave, "", kbEsc}})},
  };
  // All cases share one driver and one tree, so a step left over from one case would upset the
  // next; the trace names the case that failed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Run(c.steps);
    EXPECT_FALSE(Written());
  }
}

// Names a DLOAD cannot hold are left out and told in one box before the toggle pass; a
// directory where nothing is left is "not found". A CR in a name would split its line, a long
// name would be cut into another file's name.
TEST_F(CreateDloadWizardTest, NamesADloadCannotHoldAreLeftOutAndTold) {
  MakeDir("ODD");
  // Eleven files in all with the loop below. AB.TXT and ab.txt must exist side by side, so the
  // host file system has to tell case apart. Just GOOD.TXT can be held.
  for (const char* name : {"longfilename.html", "a\r\nb.TXT", "AB.TXT", "ab.txt", "GOOD.TXT"})
    MakeFile(std::string("ODD/") + name, "x");
  for (int i = 1; i <= 6; ++i) MakeFile("ODD/file-" + std::to_string(i) + ".text", "x");
  // Its one file has a name too long for a DLOAD, so the directory counts as not found although it
  // exists.
  MakeDir("NONE");
  MakeFile("NONE/longfilename.html");
  QueueSteps(h.driver, {{kName, "odd"}, {kSpec, "d:\\none\\*.*"}, {kNotFound}});
  QueueSteps(h.driver, {{kSpec, "d:\\odd\\*.*"}});
  // Ten are left out: eight by form (the long name, the one with CR and LF, six with a four-letter
  // extension) and two by case. Five of the eight are named, which leaves 3 more.
  h.driver.Then([&] {
    EXPECT_GE(h.driver.Find("10 files left out:").x, 0) << h.driver.Text();
    EXPECT_GE(h.driver.Find("8 not named the DOS way (8.3):").x, 0);
    // Up to five a kind, then how many more; a control character shows as "?".
    EXPECT_GE(h.driver.Find("A??B.TXT, FILE-1.TEXT, FILE-2.TEXT, FILE-3.TEXT,").x, 0);
    EXPECT_GE(h.driver.Find(" FILE-4.TEXT and 3 more ").x, 0);
    EXPECT_GE(h.driver.Find("2 differing only in case:").x, 0);
    EXPECT_GE(h.driver.Find(" AB.TXT, ab.txt ").x, 0);
  });
  QueueSteps(h.driver, {{" Files left out "},
                        {kFiles},
                        {kFiles, "", kbEsc},
                        {kKeys},
                        {kKeys, "", kbEsc},
                        {kSource, "x"},
                        {kDest, "y"},
                        {kCreate},
                        {kSave}});
  CreateDloadWizard();
  EXPECT_TRUE(h.driver.ScriptDone());
  const std::string file = Contents("DLOADS/ODD.DLD");
  // GOOD.TXT is the sole entry of the toggle pass, so the first Enter marks it; its single byte is
  // the required space.
  EXPECT_NE(file.find("required space=1 of 1 files\r\n\r\n K GOOD     TXT"), std::string::npos)
      << file;
  // LONGFILE is what the long name would become if it were cut to eight characters.
  EXPECT_EQ(file.find("LONGFILE"), std::string::npos);
}

// An existing DLOAD is asked about when its name is typed (No focused: Enter asks for another
// name); Yes replaces it at SAVE without a second question. A device name is no DLOAD name.
// Without DLOADS nothing is asked at all.
TEST_F(CreateDloadWizardTest, AnExistingNameIsAskedAboutWhenTyped) {
  const char* const kClash = "TOOLS.DLD exists. Replace it when saving?";
  // A named list keeps its array alive as long as itself, so both runs below can append it.
  const std::initializer_list<WizardStep> rest = {
      {kSpec, "d:\\src\\*.*"}, {kFiles},     {kFiles, "", kbEsc}, {kKeys}, {kKeys, "", kbEsc},
      {kSource, "x"},          {kDest, "y"}, {kCreate},           {kSave}};
  // Lower case on disk while the wizard works with TOOLS, so the clash must be found whatever the
  // case.
  MakeFile("DLOADS/tools.dld", "OLD\r\n");
  // Enter at the clash question takes No, and the wizard asks for a name again; the old file must
  // then be untouched.
  Run(Join({{kName, "nul"}, {" Invalid DLOAD "}, {kName, "tools"}, {kClash}, {kName, "other"}},
           rest));
  EXPECT_EQ(Contents("DLOADS/tools.dld"), "OLD\r\n");
  EXPECT_NE(Contents("DLOADS/OTHER.DLD").find("file for OTHER"), std::string::npos);
  Run(Join({{kName, "tools"}, {kClash, "", 'y'}}, rest));
  EXPECT_NE(Contents("DLOADS/tools.dld").find("file for TOOLS"), std::string::npos);
  // The replaced file keeps its lower-case name and no second TOOLS.DLD appears beside it. The
  // lock file stays after saving.
  EXPECT_EQ(Listing("DLOADS"),
            (std::vector<std::string>{".zemadm.lock", "OTHER.DLD", "tools.dld"}));

  // No script is queued for this call, so the error has to come before the first question.
  std::filesystem::remove_all(Native("DLOADS"));
  try {
    CreateDloadWizard();
    ADD_FAILURE() << "no run-time error";
  } catch (const dos::RunError& e) {
    EXPECT_EQ(e.Code, 3);
  }
}

TEST(NamedFiles, FiveAKindThenHowManyMore) {
  const std::vector<std::string> seven = {"A.TXT", "B.TXT", "C.TXT", "D.TXT",
                                          "E.TXT", "F.TXT", "G.TXT"};
  struct Case {
    std::vector<std::string> names;
    // How many files there are, which may be more than the names kept. The rest is counted from
    // this: seven names with a total of 7 show five and "2 more", with a total of 5 just the five.
    size_t total;
    std::string text;
  } cases[] = {
      {{"A.TXT"}, 1, " A.TXT "},
      {seven, 5, " A.TXT, B.TXT, C.TXT, D.TXT, E.TXT "},
      {seven, 7, " A.TXT, B.TXT, C.TXT, D.TXT, E.TXT and 2 more "},
      {{"A.TXT"}, 1000, " A.TXT and 999 more "},  // only the first few are kept
      {{"AAAAAAAA.TXT", "BBBBBBBB.TXT", "CCCCCCCC.TXT", "DDDDDDDD.TXT"},
       4,
       " AAAAAAAA.TXT, BBBBBBBB.TXT, CCCCCCCC.TXT, \r DDDDDDDD.TXT "},
      {{std::string(50, 'X')}, 1, " " + std::string(37, 'X') + "... "},
  };
  // The cases also fix the layout: a fourth 12-character name moves to a new line after \r, and a
  // 50-character name is cut to 37 plus three dots, 40 in all.
  for (const Case& c : cases) EXPECT_EQ(NamedFiles(c.names, c.total), c.text);
}

TEST_F(CreateDloadWizardTest, NameIsAskedAgainWithAnEmptyField) {
  QueueSteps(h.driver, {{kName, "x.y"}, {" Invalid DLOAD "}});
  // Looks at the screen after the refusal box has been answered: the refused name must not be
  // offered again.
  h.driver.Then([&] { EXPECT_EQ(h.driver.Find("X.Y").x, -1); });
  QueueSteps(h.driver, {{kName, "", kbEsc}, {kCancelled}});
  CreateDloadWizard();
  EXPECT_TRUE(h.driver.ScriptDone());
}

}  // namespace
