/*
 * Runs the DLOAD edit wizard on a headless screen, with every answer scripted beforehand, and then
 * checks the .DLD file left in DLOADS. The fixture lays out a small drive D: in a temporary tree,
 * with a source directory whose files match a ready-made definition. A test queues its steps
 * first, because the wizard call returns only when the dialogs are over. The tests cover an edit
 * that must equal a fresh create, a source directory that changed meanwhile, and the ways out that
 * must write nothing.
 */
#include "dload/edit_dload_wizard.h"

#include <gtest/gtest.h>
#include <sys/time.h>

#include <ctime>
#include <filesystem>
#include <vector>

#include "definitions/catalogue.h"
#include "definitions/dload_file.h"
#include "definitions/home_dir.h"
#include "dialog_fixture.h"
#include "dload/create_dload_wizard.h"
#include "dos/drives.h"
#include "dos/temp_tree.h"
#include "wizard_script.h"

namespace {

const char* const kToEdit = "DLOAD to edit";
// kSpec and kDest differ only in letter case: the first belongs to the directory specification,
// the second to the destination asked for after both lists.
const char* const kSpec = "Distribution Directory";
const char* const kFiles = "Toggle files to include";
const char* const kKeys = "Toggle key file(s)";
const char* const kSource = "SOURCE Directory";
const char* const kDest = "DISTRIBUTION Directory";
const char* const kCreate = "Destination directory ?";
const char* const kSave = "SAVE ?";

// As Create DLOAD wrote it: HELP.TXT and PROG.EXE of D:\SRC, PROG.EXE the key file.
const char* const kTools =
    "*******  ZEMPRAL Down LOAD file for TOOLS *******\r\n"
    "original selected directory = d:\\src\\*.*\r\n"
    "source directory to distribute = c:\\tools\r\n"
    "create directory\r\n"
    "destination of distribution = c:\\apps\\tools\r\n"
    "required space=5120 of 2 files\r\n"
    "\r\n"
    "   HELP     TXT     3072  03-07-93   9:05\r\n"
    " K PROG     EXE     2048  01-15-93  10:30\r\n";

class EditDloadWizardTest : public TempTree {
 protected:
  void SetUp() override {
    TempTree::SetUp();
    // The catalogue and the download definition are global, so they are emptied before and after
    // each test; otherwise one test's entries could show up in the next.
    EmptyCatalogue();
    ResetDownloadDefinition();
    MakeDir("DLOADS");
    MakeDir("SRC");
    // Sizes and stamps of these two files equal their lines in kTools, so an edit finds neither of
    // them changed.
    MakeStamped("SRC/HELP.TXT", 3072, 1993, 3, 7, 9, 5);
    MakeStamped("SRC/PROG.EXE", 2048, 1993, 1, 15, 10, 30);
    // Not listed in kTools, so it must come up unmarked. Its single byte makes its share of the
    // required space easy to see.
    MakeStamped("SRC/README", 1, 2000, 1, 1, 0, 15);
    MakeFile("DLOADS/TOOLS.DLD", kTools);
    SetHomeDir("D:\\");
    dos::ChDir("D:\\");
  }
  void TearDown() override {
    EmptyCatalogue();
    ResetDownloadDefinition();
    HomeDir = dos::DosPath();
    TempTree::TearDown();
  }
  // The steps go behind whatever the test has queued already, so a test can place its own screen
  // checks before them.
  void Run(HeadlessKit& h, const std::vector<WizardStep>& steps) {
    QueueSteps(h.driver, steps);
    EditDloadWizard();
    EXPECT_TRUE(h.driver.ScriptDone());
    // The wizard must leave the current directory where SetUp put it.
    EXPECT_EQ(dos::GetDir(0), "D:\\");
  }
};

// One file added, the key moved, everything else kept with Enter: the file written is the one
// Create DLOAD writes for the same answers.
TEST_F(EditDloadWizardTest, EditsAndWritesWhatCreateDloadWritesForTheSameAnswers) {
  {
    // The inner block ends this kit before the second one is built: both use the one global
    // TScreen, and a kit's destructor clears its driver.
    HeadlessKit h;
    QueueSteps(h.driver, {{kToEdit}, {kSpec}});  // the file's own directory specification, kept
    h.driver.Then([&] {
      // The listed files come marked; README is not.
      EXPECT_EQ(h.driver.Row(7).substr(13, 6), "\xFB HELP") << h.driver.Text();
      // In code page 437, 0xFB is the check mark that stands before a chosen file.
      EXPECT_EQ(h.driver.Row(8).substr(13, 6), "\xFB PROG");
      EXPECT_EQ(h.driver.Row(9).substr(13, 8), "  README");
    });
    // Two Downs reach README, the third file, and Enter toggles it. Esc in either list ends the
    // choosing and goes on to the next question, while at the directory prompts it cancels the
    // edit.
    Run(h, {{kFiles, "", kbDown},
            {kFiles, "", kbDown},
            {kFiles},  // README added
            {kFiles, "", kbEsc},
            {kKeys},  // HELP.TXT becomes a key file
            {kKeys, "", kbDown},
            {kKeys},  // PROG.EXE no longer is
            {kKeys, "", kbEsc},
            {kSource},
            {kDest},
            {kCreate},
            {kSave}});
  }
  const std::string edited = Contents("DLOADS/TOOLS.DLD");
  // The required space is the sum of the listed sizes: 3072 + 2048 + 1 = 5121.
  EXPECT_EQ(edited,
            "*******  ZEMPRAL Down LOAD file for TOOLS *******\r\n"
            "original selected directory = d:\\src\\*.*\r\n"
            "source directory to distribute = c:\\tools\r\n"
            "create directory\r\n"
            "destination of distribution = c:\\apps\\tools\r\n"
            "required space=5121 of 3 files\r\n"
            "\r\n"
            " K HELP     TXT     3072  03-07-93   9:05\r\n"
            "   PROG     EXE     2048  01-15-93  10:30\r\n"
            "   README              1  01-01-00   0:15\r\n");
  // Without this removal, a create that wrote nothing would still pass, since the edited file
  // would be read again.
  std::filesystem::remove(Native("DLOADS/TOOLS.DLD"));
  HeadlessKit h;
  // Here no file starts out marked, so all three are toggled, and only HELP.TXT, the first, is
  // made a key file.
  QueueSteps(h.driver, {{"Name DLOAD", "tools"},
                        {kSpec, "d:\\src\\*.*"},
                        {kFiles},
                        {kFiles, "", kbDown},
                        {kFiles},
                        {kFiles, "", kbDown},
                        {kFiles},
                        {kFiles, "", kbEsc},
                        {kKeys},
                        {kKeys, "", kbEsc},
                        {kSource, "c:\\tools"},
                        {kDest, "c:\\apps\\tools"},
                        {kCreate},
                        {kSave}});
  CreateDloadWizard();
  EXPECT_TRUE(h.driver.ScriptDone());
  EXPECT_EQ(Contents("DLOADS/TOOLS.DLD"), edited);
}

// Listed files the directory no longer offers, and files that changed, are told before the
// lists; "do not create directory" is kept by Enter.
TEST_F(EditDloadWizardTest, TellsWhatChangedAndKeepsTheFilesAnswers) {
  std::string file = kTools;
  // 16 is the length of "create directory", which first occurs in the line holding that answer.
  file.replace(file.find("create directory"), 16, "do not create directory");
  file += "   GONE     TXT       10  01-01-00   0:00\r\n";
  MakeFile("DLOADS/TOOLS.DLD", file);
  // Only the size differs, 4000 instead of 3072; with the stamp unchanged, this alone must count
  // as a change.
  MakeStamped("SRC/HELP.TXT", 4000, 1993, 3, 7, 9, 5);
  HeadlessKit h;
  QueueSteps(h.driver, {{kToEdit}, {kSpec}});
  h.driver.Then([&] {
    EXPECT_GE(h.driver.Find("1 gone from the directory:").x, 0) << h.driver.Text();
    EXPECT_GE(h.driver.Find("GONE.TXT").x, 0);
    EXPECT_GE(h.driver.Find("1 listed file takes its new size and date:").x, 0);
    EXPECT_GE(h.driver.Find(" HELP.TXT ").x, 0) << "the changed file named";
  });
  // The first step closes the message box, so the checks queued above run while it is still open.
  Run(h, {{" DLOAD "},
          {kFiles, "", kbEsc},
          {kKeys, "", kbEsc},
          {kSource},
          {kDest},
          {kCreate},  // Enter on the focused "No", as the file had it
          {kSave}});
  const std::string saved = Contents("DLOADS/TOOLS.DLD");
  // The line break in front matters: it shows that the answer stands as a whole line of its own.
  EXPECT_NE(saved.find("\r\ndo not create directory\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("HELP     TXT     4000"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("GONE"), std::string::npos) << saved;
}

// Every way out writes nothing: a cancel, a name no DLOAD has, a file not in the layout.
TEST_F(EditDloadWizardTest, CancelsAndRefusalsWriteNothing) {
  // The content is valid, so only the hyphen in the name can cause the refusal. It also sorts
  // first, which puts ODD second and TOOLS third.
  MakeFile("DLOADS/A-B.DLD", kTools);
  MakeFile("DLOADS/ODD.DLD", "hello\r\n");
  // TOOLS.DLD chosen (the third name), then `rest`.
  auto afterTools = [](std::vector<WizardStep> rest) {
    std::vector<WizardStep> steps = {{kToEdit, "", kbDown}, {kToEdit, "", kbDown}, {kToEdit}};
    steps.insert(steps.end(), rest.begin(), rest.end());
    return steps;
  };
  // Cancels end in a box saying so and refusals in a box giving the reason, but No at SAVE ? ends
  // without one, so that script has no step after it.
  struct Case {
    const char* what;
    std::vector<WizardStep> steps;
  } cases[] = {
      {"Esc in the file-open dialog", {{kToEdit, "", kbEsc}, {"DLOAD edit canceled"}}},
      {"Esc at the directory specification",
       afterTools({{kSpec, "", kbEsc}, {"DLOAD edit canceled"}})},
      {"Esc at the destination", afterTools({{kSpec},
                                             {kFiles, "", kbEsc},
                                             {kKeys, "", kbEsc},
                                             {kSource},
                                             {kDest, "", kbEsc},
                                             {"DLOAD edit canceled"}})},
      {"No at SAVE ?", afterTools({{kSpec},
                                   {kFiles, "", kbEsc},
                                   {kKeys, "", kbEsc},
                                   {kSource},
                                   {kDest},
                                   {kCreate},
                                   {kSave, "", kbEsc}})},
      {"a name no DLOAD has", {{kToEdit}, {" Invalid DLOAD "}}},
      {"not the console's layout",
       {{kToEdit, "", kbDown}, {kToEdit}, {"line 1 is no DLOAD header"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessKit h;
    Run(h, c.steps);
    EXPECT_EQ(Contents("DLOADS/TOOLS.DLD"), kTools);
    EXPECT_EQ(Contents("DLOADS/ODD.DLD"), "hello\r\n");
    // The exact listing also catches a file written under another name, which comparing contents
    // would miss.
    EXPECT_EQ(Listing("DLOADS"), (std::vector<std::string>{"A-B.DLD", "ODD.DLD", "TOOLS.DLD"}));
  }
}

}  // namespace
