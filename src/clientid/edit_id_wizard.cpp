#include "clientid/edit_id_wizard.h"

#include "clientid/id_texts.h"
#include "definitions/home_dir.h"
#include "definitions/id_file.h"
#include "definitions/name_rules.h"
#include "dialogs/message_box.h"
#include "dialogs/pick_list.h"
#include "dialogs/prompts.h"
#include "dialogs/save_questions.h"
#include "dialogs/step_help.h"
#include "dos/drives.h"
#include "dos/run_error.h"
#include "filedlg/file_open_dialog.h"

bool NewShown = false;

namespace {

const char* const kNewItem = "< NEW >";

std::string SlotItem(const IdSlots& slots, int16_t n) {
  if (n < 1 || n >= EndSlot) return "";
  if (!slots[n].empty()) return slots[n];
  if (NewShown) return "";
  NewShown = true;
  return kNewItem;
}

// The chosen slot, or 0 when the administrator leaves the list.
int PickSlot(const std::string& message, const std::string& title, const ListItemSource& source,
             uint16_t help) {
  SetStepHelp(help);
  for (;;) {
    NewShown = false;
    int n = PickFromList("x", message, title, "", source);
    if (n <= 0) return 0;
    if (n <= MaxListEntries) return n;
  }
}

void ShowCancelled() {
  ShowMessage(" ID edit canceled ", " Cancel ");
}

// "A.ID: SAVE drops\r5 entries past the 25th\rand 2 other lines.\rEdit anyway?"
bool EditDespiteDrops(const std::string& fileName, const IdFileReport& report) {
  std::vector<std::string> parts = DropParts(report);
  if (parts.empty()) return true;
  std::string text = fileName + ": SAVE drops";
  for (size_t i = 0; i < parts.size(); ++i)
    text += std::string("\r") + (i + 1 == parts.size() && i > 0 ? "and " : "") + parts[i];
  return AskYesNo(text + ".\rEdit anyway?", " Edit ID ", true);
}

// Edits one command or DLOAD list until the administrator leaves it; false on a cancel.
bool EditTextList(IdSlots& slots, const std::string& pickMessage, const std::string& pickTitle,
                  const ListItemSource& source, uint16_t listHelp, const std::string& promptMessage,
                  const std::string& promptTitle, const std::string& promptLabel,
                  uint16_t promptHelp) {
  while (int n = PickSlot(pickMessage, pickTitle, source, listHelp)) {
    SetStepHelp(promptHelp);
    std::string entry = PromptText(promptMessage, slots[n], promptTitle, promptLabel);
    if (entry == CancelMark) return false;
    UpperCaseInPlace(entry);
    slots[n] = entry;
  }
  return true;
}

}  // namespace

std::string PasswordItems(int16_t n) {
  return SlotItem(ClientId.Passwords, n);
}
std::string PreCommandItems(int16_t n) {
  return SlotItem(ClientId.PreCommands, n);
}
std::string DloadNameItems(int16_t n) {
  return SlotItem(ClientId.DloadNames, n);
}
std::string PostCommandItems(int16_t n) {
  return SlotItem(ClientId.PostCommands, n);
}

void EditIdWizard() {
  StepHelpScope help;
  SetStepHelp(hcEditIdFile);
  ClientIdDefinition& d = ClientId;
  ClearClientId();
  // Every file starts from an empty LOG name: one client's must never reach another's file.
  d.Passwords[0].clear();

  // The dialog starts in USERIDS; the directory must exist, as for every ID file.
  const dos::DosPath userIds = HomePath("USERIDS");
  dos::ChDir(userIds);
  if (int err = dos::IOResult()) throw dos::RunError(err, userIds.Text());
  IdFileName = OpenFileDialog("*.id", "ID to edit", false);
  dos::ChDir(HomeDir);
  (void)dos::IOResult();

  if (IdFileName.empty()) return ShowCancelled();
  if (IdFileName.Text().back() == '\\') return;  // OK without a file: a directory, nothing to edit

  // The ID comes from the file's name; a name no ID can have is never written into a file.
  const std::string fileName = IdFileName.ShownName();
  d.Id = IdFromFileName(IdFileName.Text());
  if (!IsValidId(d.Id)) {
    return ShowMessage(
        fileName + "\ris no valid ID file name:\r" +
            (IsDeviceName(d.Id) ? d.Id + " is a DOS device" : std::string(kNameRule)),
        kInvalidIdTitle);
  }
  // A link in USERIDS that leads out of it is never read (nor saved over).
  const std::string refused = RefusedLinkMessage("USERIDS", IdFileName);
  if (!refused.empty()) return ShowMessage(refused, kInvalidIdTitle);
  const IdFileReport read = ReadIdFile();
  if (!EditDespiteDrops(fileName, read)) return;

  while (int n = PickSlot("Change PassWord", "PassWord ?", PasswordItems, hcEditIdPasswords)) {
    SetStepHelp(hcEditIdPassword);
    std::string entry =
        PromptName(PasswordMessage(d.Id), d.Passwords[n], kPasswordTitle, kPasswordLabel, "c");
    if (entry == CancelMark) return;  // no message here: the password prompt ends quietly
    UpperCaseInPlace(entry);
    if (IsValidName(entry))
      d.Passwords[n] = entry;
    else
      ShowMessage(kInvalidPasswordMessage, kInvalidPasswordTitle);
  }

  std::string& log = d.Passwords[0];
  const std::string stem = LogStem(log);
  SetStepHelp(hcEditIdLog);
  for (;;) {
    std::string entry = PromptName(std::string("Edit LOG file name\r") + kNameRule, stem,
                                   "Edit LOG name ?", " LOG", "c");
    if (entry == CancelMark) return ShowCancelled();
    UpperCaseInPlace(entry);
    // Confirmed untouched, the file's LOG name stays exactly as it was, rule or not.
    if (entry == stem) break;
    if (IsValidFileName(entry)) {
      if (!entry.empty()) log = entry + ".LOG";
      break;
    }
    ShowMessage(kInvalidIdMessage, kInvalidIdTitle);
  }

  // Asked afresh, the focused answers being what the file holds, so that Enter keeps it.
  SetStepHelp(hcEditIdInventory);
  d.RunInventory =
      AskYesNo(kInventoryQuestion, kInventoryTitle, read.Inventory == InventoryLine::None);
  if (d.RunInventory) {
    SetStepHelp(hcEditIdOs2);
    d.Os2Client = AskYesNo(kOs2Question, kOs2Title, read.Inventory == InventoryLine::Dos);
  }

  if (!EditTextList(d.PreCommands, "Change commands executed\r before DLOAD attempt", "Command",
                    PreCommandItems, hcEditIdBeforeList,
                    "Edit SHELLed commands\rexecuted before a transfer\rAttempt", "Edit Commands",
                    "Command", hcEditIdBefore) ||
      !EditTextList(d.DloadNames, "Change DLOADs", "DLOAD", DloadNameItems, hcEditIdDloadList,
                    "Edit DLOADs used", "Edit DLOAD list", "DLOAD", hcEditIdDload) ||
      !EditTextList(d.PostCommands, "Change commands executed\r after any DLOAD attempt", "Command",
                    PostCommandItems, hcEditIdAfterList,
                    "Edit SHELLed commands\rexecuted after a transfer\rAttempt", "Edit Commands",
                    "Command", hcEditIdAfter))
    return ShowCancelled();

  SetStepHelp(hcEditIdSave);
  if (AskSaveDefinition()) {
    // Back into the very file read where it lies in USERIDS, else into the ID's own file there.
    const dos::FolderFile target = read.File ? *read.File : IdFile(d.Id);
    SaveAsking(target, &read.Stamp, read.File.has_value(),
               [&](const dos::FileStamp& seen) { WriteIdFileTo(target, &seen); });
  }
}
