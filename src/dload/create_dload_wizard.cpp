#include "dload/create_dload_wizard.h"

#include <string>

#include "definitions/catalogue.h"
#include "definitions/dload_file.h"
#include "definitions/home_dir.h"
#include "definitions/name_rules.h"
#include "dialogs/message_box.h"
#include "dialogs/prompts.h"
#include "dload/dload_steps.h"

namespace {

// What a directory prompt starts with; left as it was, it means no answer.
const char* const kUntouched = " ";

void AskName() {
  for (;;) {
    std::string& name = Download.DloadName;
    name = PromptName("Enter DLOAD name\r1-8 characters\rof A-Z, 1-9 & no spaces", "", "Name DLOAD",
                      "Name", "c");
    if (name.empty() || name == CancelMark) throw WizardCancelled{};
    UpperCaseInPlace(name);
    if (IsValidName(name)) return;
    ShowMessage(" Invalid DLOAD name \r it must contain \r A-Z, 1-9 and\r no spaces",
                " Invalid DLOAD ");
  }
}

void RunSteps() {
  AskName();
  AskDirectorySpec(kUntouched);
  Catalogue.SelectedCount = 0;
  AskFilesAndKeys();
  AskClientSide(kUntouched, kUntouched, false);
  AskSaveDload(DloadFile(Download.DloadName), nullptr, false);
}

}  // namespace

void CreateDloadWizard() {
  // A missing DLOADS, or one that takes no new file, ends the program before anything is typed.
  CheckDefinitionFolder("DLOADS");
  try {
    RunSteps();
  } catch (const WizardCancelled&) {
    ShowMessage(" DLOAD creation canceled ", "");
  }
}
