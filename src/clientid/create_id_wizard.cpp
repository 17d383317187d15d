#include "clientid/create_id_wizard.h"

#include <string>
#include <utility>

#include "clientid/id_texts.h"
#include "definitions/home_dir.h"
#include "definitions/id_file.h"
#include "definitions/name_rules.h"
#include "dialogs/message_box.h"
#include "dialogs/prompts.h"
#include "dialogs/save_questions.h"
#include "dialogs/step_help.h"

// zemctl takes the same entries as these prompts.
static_assert(kNameEntryLength == kMaxNameLength && kTextEntryLength == kMaxTextLength);

namespace {

const char* const kCommandTitle = "SHELLed Command ?";
const char* const kCommandLabel = "  Command";

// The reply goes into its field first, so a cancelled run leaves what it had reached.
void Take(std::string& field, std::string reply) {
  field = std::move(reply);
  if (field == CancelMark) throw WizardCancelled{};
}

// A list of names where a failed name rule is only a warning: the entry stays in its slot.
// Ends at the first empty entry or after slot 25.
void AskNames(IdSlots& slots, const std::string& message, const std::string& title,
              const std::string& label, const std::string& invalidText,
              const std::string& invalidTitle, bool emptyFirstCancels,
              bool (*rule)(const std::string&), uint16_t help) {
  SetStepHelp(help);
  for (int k = 1; k <= MaxListEntries; ++k) {
    Take(slots[k], PromptName(message, "", title, label, "c"));
    if (emptyFirstCancels && slots[1].empty()) throw WizardCancelled{};
    UpperCaseInPlace(slots[k]);
    if (!rule(slots[k])) ShowMessage(invalidText, invalidTitle);
    if (slots[k].empty()) return;
  }
}

void AskCommands(IdSlots& slots, const std::string& message, uint16_t help) {
  SetStepHelp(help);
  for (int k = 1; k <= MaxListEntries; ++k) {
    Take(slots[k], PromptText(message, "", kCommandTitle, kCommandLabel));
    UpperCaseInPlace(slots[k]);
    if (slots[k].empty()) return;
  }
}

void RunSteps() {
  ClientIdDefinition& d = ClientId;

  SetStepHelp(hcCreateIdId);
  dos::FileStamp agreed;  // the ID's file as the administrator agreed to replace it
  for (;;) {
    Take(d.Id, PromptName(std::string("Please enter the ID\r") + kNameRule, "", "User ID ?", "  ID",
                          "c"));
    if (d.Id.empty()) throw WizardCancelled{};
    UpperCaseInPlace(d.Id);
    if (!IsValidId(d.Id)) {
      ShowMessage(kInvalidIdMessage, kInvalidIdTitle);
    } else if (AskReplaceWhenSaving(IdFile(d.Id), "User ID ?", agreed)) {
      break;
    }
  }

  std::string& log = d.Passwords[0];
  SetStepHelp(hcCreateIdLog);
  for (;;) {
    log.clear();
    Take(log,
         PromptName(std::string("Enter LOG file name\r default is \"ZEMPRAL.LOG\"\r") + kNameRule,
                    "ZEMPRAL", "LOG name ?", " LOG", "c"));
    UpperCaseInPlace(log);
    if (IsValidFileName(log)) break;
    ShowMessage(kInvalidIdMessage, kInvalidIdTitle);
  }
  log = LogNameOf(log);

  AskNames(d.Passwords, PasswordMessage(d.Id), kPasswordTitle, kPasswordLabel,
           kInvalidPasswordMessage, kInvalidPasswordTitle, true, IsValidName, hcCreateIdPassword);

  SetStepHelp(hcCreateIdInventory);
  d.RunInventory = AskYesNo(kInventoryQuestion, kInventoryTitle);
  if (d.RunInventory) {
    SetStepHelp(hcCreateIdOs2);
    d.Os2Client = AskYesNo(kOs2Question, kOs2Title);
  }

  AskCommands(d.PreCommands,
              "SHELLed command to execute before\r transfers are attempted\r"
              "upto 25 commands are allowed",
              hcCreateIdBefore);

  AskNames(d.DloadNames,
           std::string("Down Load definition name \r") + kNameRule + "\r25 DLOADs are allowed",
           "DLOAD name(s) ?", "  DLoad",
           " Invalid Dload name \r it must contain \r A-Z, 1-9 and\r no spaces", " Invalid DLOAD ",
           false, IsValidFileName, hcCreateIdDload);

  AskCommands(d.PostCommands,
              "SHELLed command to execute after\r transfers are attempted\r"
              "upto 25 commands are allowed",
              hcCreateIdAfter);

  SetStepHelp(hcCreateIdSave);
  if (AskSaveDefinition()) {
    const dos::FolderFile target = IdFile(d.Id);
    SaveAsking(target, &agreed, true,
               [&](const dos::FileStamp& seen) { WriteIdFileTo(target, &seen); });
  }
}

}  // namespace

void CreateIdWizard() {
  // A missing USERIDS, or one that takes no new file, ends the program before anything is typed.
  CheckDefinitionFolder("USERIDS");
  ClearClientId();
  StepHelpScope help;
  try {
    RunSteps();
  } catch (const WizardCancelled&) {
    ShowMessage(" ID creation canceled ", " Cancel ");
  }
}
