#include "clientid/create_id_wizard.h"

#include <string>
#include <utility>

#include "definitions/home_dir.h"
#include "definitions/id_file.h"
#include "definitions/name_rules.h"
#include "dialogs/message_box.h"
#include "dialogs/prompts.h"
#include "dialogs/save_questions.h"

// zemctl takes the same entries as these prompts.
static_assert(NameEntryLength == MaxNameLength && TextEntryLength == MaxTextLength);

namespace {

const char* const kNameRule = "\r1-8 characters\rof A-Z, 1-9 & no spaces";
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
              const std::string& invalidTitle, bool emptyFirstCancels) {
  for (int k = 1; k <= MaxListEntries; ++k) {
    Take(slots[k], PromptName(message, "", title, label, "c"));
    if (emptyFirstCancels && slots[1].empty()) throw WizardCancelled{};
    UpperCaseInPlace(slots[k]);
    if (!IsValidName(slots[k])) ShowMessage(invalidText, invalidTitle);
    if (slots[k].empty()) return;
  }
}

void AskCommands(IdSlots& slots, const std::string& message) {
  for (int k = 1; k <= MaxListEntries; ++k) {
    Take(slots[k], PromptText(message, "", kCommandTitle, kCommandLabel));
    UpperCaseInPlace(slots[k]);
    if (slots[k].empty()) return;
  }
}

const char* const kInvalidId = " Invalid User ID \r it must contain \r A-Z, 1-9 and\r no spaces";
const char* const kInvalidIdTitle = " Invalid ID ";

void RunSteps() {
  ClientIdDefinition& d = ClientId;

  for (;;) {
    Take(d.Id,
         PromptName(std::string("Please enter the ID") + kNameRule, "", "User ID ?", "  ID", "c"));
    if (d.Id.empty()) throw WizardCancelled{};
    UpperCaseInPlace(d.Id);
    if (IsValidName(d.Id)) break;
    ShowMessage(kInvalidId, kInvalidIdTitle);
  }

  std::string& log = d.Passwords[0];
  for (;;) {
    log.clear();
    Take(log,
         PromptName(std::string("Enter LOG file name\r default is \"ZEMPRAL.LOG\"") + kNameRule,
                    "ZEMPRAL", "LOG name ?", " LOG", "c"));
    UpperCaseInPlace(log);
    if (IsValidName(log)) break;
    ShowMessage(kInvalidId, kInvalidIdTitle);
  }
  log = LogNameOf(log);

  AskNames(d.Passwords, "Enter Password for " + d.Id + kNameRule + "\r25 PWs are allowed",
           "User Password(s) ?", "  PW",
           " Invalid Password \r it must contain \r A-Z, 1-9 and\r no spaces", " Invalid Password ",
           true);

  d.RunInventory = AskYesNo(
      " Do you want the inventory\r collection program run each\r time this client logsin ?",
      "Inventory data ?");
  if (d.RunInventory) d.Os2Client = AskYesNo("Is this going to be an OS/2 Client?", "OS/2 ?");

  AskCommands(d.PreCommands,
              "SHELLed command to execute before\r transfers are attempted\r"
              "upto 25 commands are allowed");

  AskNames(d.DloadNames,
           std::string("Down Load definition name ") + kNameRule + "\r25 DLOADs are allowed",
           "DLOAD name(s) ?", "  DLoad",
           " Invalid Dload name \r it must contain \r A-Z, 1-9 and\r no spaces", " Invalid DLOAD ",
           false);

  AskCommands(d.PostCommands,
              "SHELLed command to execute after\r transfers are attempted\r"
              "upto 25 commands are allowed");

  if (AskYesNo(" Do you want to save\r this definition ?", "SAVE ?")) {
    const dos::FolderFile target = IdFile(d.Id);
    SaveAsking(target, nullptr, false,
               [&](const dos::FileStamp& seen) { WriteIdFileTo(target, &seen); });
  }
}

}  // namespace

void CreateIdWizard() {
  // A missing USERIDS, or one that takes no new file, ends the program before anything is typed.
  CheckDefinitionFolder("USERIDS");
  ClearClientId();
  try {
    RunSteps();
  } catch (const WizardCancelled&) {
    ShowMessage(" ID creation canceled ", " Cancel ");
  }
}
