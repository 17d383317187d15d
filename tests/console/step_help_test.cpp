/*
 * Walks the create and edit wizards for IDs and DLOADs with scripted keys and checks that F1 shows
 * the right help topic at each step. SetUp compiles the program's help text into a temporary tree
 * and keeps the expected titles from the same source. Step queues checks and keys without running
 * them; Run then starts a wizard, which uses them up. The steps queued before a Run must therefore
 * match that wizard's dialogs in order. The contexts seen on the way are collected and compared
 * with the full list at the end.
 */
#include "dialogs/step_help.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "app/kit_application.h"
#include "app/registry.h"
#include "app/startup.h"
#include "clientid/create_id_wizard.h"
#include "clientid/edit_id_wizard.h"
#include "definitions/catalogue.h"
#include "definitions/dload_file.h"
#include "definitions/home_dir.h"
#include "definitions/id_file.h"
#include "dialog_fixture.h"
#include "dload/create_dload_wizard.h"
#include "dload/edit_dload_wizard.h"
#include "dos/temp_tree.h"
#include "platform/help/help_compiler.h"

namespace {

// Each context's topic in the program's help text: its name there and its first line (the
// title the help window shows at its top).
std::map<uint16_t, std::string> TopicTitles(const std::string& source) {
  std::map<std::string, uint16_t> numbers;
  for (const StepHelpContext& c : StepHelpContexts()) numbers[c.Name] = c.Number;
  std::map<uint16_t, std::string> titles;
  size_t at = 0;
  // The marker is 8 characters with its newline, hence the offsets of 8 below. A topic on the very
  // first line of the source would not be found, as no newline precedes it.
  while ((at = source.find("\n.topic ", at)) != std::string::npos) {
    const size_t end = source.find('\n', at + 1);
    const std::string line = source.substr(at + 8, end - at - 8);
    const size_t next = source.find('\n', end + 1);
    std::string title = source.substr(end + 1, next - end - 1);
    // The title line must hold something other than blanks; otherwise substr is given npos and
    // throws.
    title = title.substr(title.find_first_not_of(' '));
    // The loop goes on after a match, so a topic line that names several contexts gives each of
    // them its title.
    for (const auto& [name, number] : numbers) {
      if (line.find(name + "=" + std::to_string(number)) != std::string::npos)
        titles[number] = title;
    }
    // end is the newline that closes the topic line, so the next search can match a marker
    // starting right there.
    at = end;
  }
  return titles;
}

// The program's own help file in the current directory (D:\), and the wizards' home there.
class StepHelp : public TempTree {
 protected:
  void SetUp() override {
    TempTree::SetUp();
    const char* dir = std::getenv("ZEM_SOURCE_DIR");
    // The skip leaves SetUp at once, but TearDown still runs, with h_ empty.
    if (!dir) GTEST_SKIP() << "ZEM_SOURCE_DIR not set";
    std::ifstream in(std::string(dir) + "/help/zemadm.txt", std::ios::binary);
    const std::string source((std::istreambuf_iterator<char>(in)), {});
    const THelpCompileResult r = CompileHelpSource(source);
    ASSERT_TRUE(r.ok);
    MakeFile("zemadm.hlp", r.output);
    titles_ = TopicTitles(source);
    MakeDir("USERIDS");
    MakeDir("DLOADS");
    MakeDir("SRC");
    // The one file that the DLOAD steps can toggle, a single byte long.
    MakeFile("SRC/HELP.TXT", "h");
    // Gives the create walk an ID that already exists and the edit walk one to pick.
    MakeFile("USERIDS/CLIENT7.ID", "LOG=ZEMPRAL.LOG\r\nPW=A\r\n");
    SetHomeDir("D:\\");
    dos::ChDir("D:\\");
    ResetClientId();
    EmptyCatalogue();
    ResetDownloadDefinition();
    // The console's own status line binds F1 to help.
    ResetRegistry();
    DeclareMenus();
    SetHelpFile("zemadm.hlp");
    // Made last, once the registry, home directory and help file are in place.
    h_ = std::make_unique<HeadlessKit>();
  }
  void TearDown() override {
    // The kit goes before the registry is reset and before the tree is removed. No loop frees the
    // menu records here, because the menu bar and status line have taken them.
    h_.reset();
    ResetRegistry();
    ResetClientId();
    EmptyCatalogue();
    ResetDownloadDefinition();
    HomeDir = dos::DosPath();
    TempTree::TearDown();
  }

  // The dialog showing `shown` is open; F1 shows the topic of `context` over it, Esc closes
  // the help; then `typed` and `key` answer the dialog.
  void Step(const std::string& shown, uint16_t context, const std::string& typed = "",
            uint16_t key = kbEnter) {
    TMemoryDriver& d = h_->driver;
    // Runs later, when the wizard reads its events, so shown is captured by value; the driver
    // lives in h_ and outlasts the script.
    d.Then([&d, shown] {
      EXPECT_NE(d.Find(shown).x, -1) << "no \"" << shown << "\"\n" << d.Text();
    });
    d.Key(kbF1);
    // count comes first because operator[] would add an empty title. A context without a topic
    // then fails in the check below with a text that says so.
    const std::string title = titles_.count(context) ? titles_[context] : "(no topic)";
    d.Then([this, &d, title, context, shown] {
      EXPECT_NE(d.Find(title).x, -1)
          << "F1 at \"" << shown << "\" does not show topic " << context << "\n"
          << d.Text();
      visited_.insert(context);
    });
    // Closes the help window; the keys after it go to the dialog beneath.
    d.Key(kbEsc);
    // With nothing typed, a prompt keeps its initial text.
    if (!typed.empty()) d.Type(typed);
    d.Key(key);
  }
  template <typename Wizard>
  void Run(Wizard wizard) {
    // Returns when the wizard ends. Keys left in the script mean that it ended before the walk
    // did.
    wizard();
    EXPECT_TRUE(h_->driver.ScriptDone()) << "the wizard ended early";
    EXPECT_EQ(TProgram::DeskTop->HelpCtx, hcNoContext) << "the top level's context is back";
  }

  std::unique_ptr<HeadlessKit> h_;
  std::map<uint16_t, std::string> titles_;
  // Filled while the script runs, not when the steps are queued.
  std::set<uint16_t> visited_;
};

// A walk through each wizard: F1 at every step, in every kind of dialog (prompt, message box,
// question, pick list, toggle list, file-open dialog), shows that step's topic.
TEST_F(StepHelp, F1AtEveryStepShowsItsTopic) {
  // CON is refused, and the message box keeps the context of the step that opened it. The prompt
  // then comes back for the next name.
  Step("User ID ?", hcCreateIdId, "con");
  Step(" Invalid ID ", hcCreateIdId);
  Step("User ID ?", hcCreateIdId, "client7");
  // Enter declines the replacement, which is why the next step is the ID prompt again.
  Step("CLIENT7.ID exists. Replace it when saving?", hcCreateIdId);
  Step("User ID ?", hcCreateIdId, "client8");
  Step("LOG name ?", hcCreateIdLog);
  Step("User Password(s) ?", hcCreateIdPassword, "a b");
  Step(" Invalid Password ", hcCreateIdPassword);
  Step("User Password(s) ?", hcCreateIdPassword);
  Step("Inventory data ?", hcCreateIdInventory);
  Step("OS/2 ?", hcCreateIdOs2);
  Step("before", hcCreateIdBefore);
  Step("DLOAD name(s) ?", hcCreateIdDload);
  Step("after", hcCreateIdAfter);
  Step("SAVE ?", hcCreateIdSave, "", kbEsc);
  Run(CreateIdWizard);

  Step("ID to edit", hcEditIdFile);
  // Enter opens the entry's prompt, the list returns after it, and Esc moves on to the next step.
  // The command and DLOAD lists below follow the same pattern.
  Step("PassWord ?", hcEditIdPasswords);
  Step("User Password(s) ?", hcEditIdPassword);
  Step("PassWord ?", hcEditIdPasswords, "", kbEsc);
  Step("Edit LOG name ?", hcEditIdLog);
  Step("Inventory data ?", hcEditIdInventory, "", 'y');
  Step("OS/2 ?", hcEditIdOs2);
  Step("before DLOAD attempt", hcEditIdBeforeList);
  Step("Edit Commands", hcEditIdBefore);
  Step("before DLOAD attempt", hcEditIdBeforeList, "", kbEsc);
  Step("Change DLOADs", hcEditIdDloadList);
  Step("Edit DLOAD list", hcEditIdDload);
  Step("Change DLOADs", hcEditIdDloadList, "", kbEsc);
  Step("after any DLOAD attempt", hcEditIdAfterList);
  Step("Edit Commands", hcEditIdAfter);
  Step("after any DLOAD attempt", hcEditIdAfterList, "", kbEsc);
  Step("SAVE ?", hcEditIdSave, "", kbEsc);
  Run(EditIdWizard);

  Step("Name DLOAD", hcCreateDloadName, "tools");
  Step("Distribution Directory", hcDloadDirectory, "D:\\SRC\\*.*");
  // Enter toggles the file and leaves the list open; Esc finishes it.
  Step("Toggle files to include", hcDloadFiles);
  Step("Toggle files to include", hcDloadFiles, "", kbEsc);
  Step("Toggle key file(s)", hcDloadKeys, "", kbEsc);
  // Leaving the key list with nothing marked raises this question, and 'y' leads back to the list,
  // where Enter then marks a file.
  Step("No files selected", hcDloadKeys, "", 'y');
  Step("Toggle key file(s)", hcDloadKeys);
  Step("Toggle key file(s)", hcDloadKeys, "", kbEsc);
  Step("SOURCE Directory", hcDloadSource, "c:\\tools");
  Step("DISTRIBUTION Directory", hcDloadDestination, "c:\\apps");
  Step("Destination directory ?", hcDloadCreate);
  Step("SAVE ?", hcDloadSave, "", kbEsc);
  Run(CreateDloadWizard);

  // Supplies the definition to pick in the edit walk; its one entry describes the SRC file made in
  // SetUp.
  MakeFile("DLOADS/TOOLS.DLD",
           "*******  ZEMPRAL Down LOAD file for TOOLS *******\r\n"
           "original selected directory = D:\\SRC\\*.*\r\n"
           "source directory to distribute = c:\\tools\r\n"
           "create directory\r\n"
           "destination of distribution = c:\\apps\r\n"
           "required space=1 of 1 files\r\n"
           "\r\n"
           " K HELP     TXT        1  01-01-80   0:00\r\n");
  Step("DLOAD to edit", hcEditDloadFile);
  Step("Distribution Directory", hcDloadDirectory, "", kbEsc);
  Step("DLOAD edit canceled", hcDloadDirectory);  // a message box takes its step's topic
  Run(EditDloadWizard);

  // A context added to the list without a step in the walk above fails here.
  for (const StepHelpContext& c : StepHelpContexts())
    EXPECT_TRUE(visited_.count(c.Number)) << c.Name << " was not walked";
}

}  // namespace
