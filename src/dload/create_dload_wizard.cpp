#include "dload/create_dload_wizard.h"

#include <string>

#include "definitions/catalogue.h"
#include "definitions/dload_file.h"
#include "definitions/home_dir.h"
#include "definitions/name_rules.h"
#include "dialogs/message_box.h"
#include "dialogs/prompts.h"
#include "dialogs/save_questions.h"
#include "dialogs/step_help.h"
#include "dload/dload_steps.h"

namespace {

// The name; `agreed` becomes its file as the administrator agreed to replace it.
void AskName(dos::FileStamp& agreed) {
  SetStepHelp(hcCreateDloadName);
  for (;;) {
    std::string& name = Download.DloadName;
    name = PromptName(std::string("Enter DLOAD name\r") + kNameRule, "", "Name DLOAD", "Name", "c");
    if (name.empty() || name == CancelMark) throw WizardCancelled{};
    UpperCaseInPlace(name);
    if (!IsValidDloadName(name)) {
      ShowMessage(" Invalid DLOAD name \r it must contain \r A-Z, 1-9 and\r no spaces",
                  " Invalid DLOAD ");
    } else if (AskReplaceWhenSaving(DloadFile(name), "Name DLOAD", agreed)) {
      return;
    }
  }
}

void RunSteps() {
  dos::FileStamp agreed;
  AskName(agreed);
  AskDirectorySpec(kUntouched);
  Catalogue.SelectedCount = 0;
  AskFilesAndKeys();
  AskClientSide(kUntouched, kUntouched, false);
  AskSaveDload(DloadFile(Download.DloadName), &agreed, true);
}

}  // namespace

void CreateDloadWizard() {
  // A missing DLOADS, or one that takes no new file, ends the program before anything is typed.
  CheckDefinitionFolder("DLOADS");
  StepHelpScope help;
  try {
    RunSteps();
  } catch (const WizardCancelled&) {
    ShowMessage(" DLOAD creation canceled ", "");
  }
}
