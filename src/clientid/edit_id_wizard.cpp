#include "clientid/edit_id_wizard.h"

#include "app/home_dir.h"
#include "clientid/id_file.h"
#include "dialogs/message_box.h"
#include "dialogs/pick_list.h"
#include "dialogs/prompts.h"
#include "dos/drives.h"
#include "dos/run_error.h"
#include "filedlg/file_open_dialog.h"

bool NewShown = false;

namespace {

const char* const kNewItem = "< NEW >";
const char* const kNameRule = "\r1-8 characters\rof A-Z, 1-9 & no spaces";

std::string SlotItem(const IdSlots& slots, int16_t n) {
  if (n < 1 || n >= EndSlot) return "";
  if (!slots[n].empty()) return slots[n];
  if (NewShown) return "";
  NewShown = true;
  return kNewItem;
}

// The chosen slot, or 0 when the administrator leaves the list.
int PickSlot(const std::string& message, const std::string& title, const ListItemSource& source) {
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

// "C:\ADMIN\" becomes "C:\ADMIN"; a root keeps its backslash, since "C:" alone would mean
// C's current directory rather than its root.
std::string HomeDirPath() {
  std::string dir = HomeDir;
  if (dir.size() > 1 && dir.back() == '\\' && dir[dir.size() - 2] != ':') dir.pop_back();
  return dir;
}

// The file's name less its directory and its ".ID".
std::string IdFromFileName(const std::string& path) {
  std::string id = path.size() >= 3 ? path.substr(0, path.size() - 3) : "";
  size_t slash = id.find_last_of('\\');
  return slash == std::string::npos ? id : id.substr(slash + 1);
}

// Edits one command or DLOAD list until the administrator leaves it; false on a cancel.
bool EditTextList(IdSlots& slots, const std::string& pickMessage, const std::string& pickTitle,
                  const ListItemSource& source, const std::string& promptMessage,
                  const std::string& promptTitle, const std::string& promptLabel) {
  while (int n = PickSlot(pickMessage, pickTitle, source)) {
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
  ClientIdDefinition& d = ClientId;
  ClearClientId();

  // The dialog starts in USERIDS; the directory must exist, as for every ID file.
  const std::string userIds = HomeDir + "USERIDS";
  dos::ChDir(userIds);
  if (int err = dos::IOResult()) throw dos::RunError(err, userIds);
  IdFileName = OpenFileDialog("*.id", "ID to edit", false);
  dos::ChDir(HomeDirPath());
  (void)dos::IOResult();

  if (IdFileName.empty()) return ShowCancelled();
  if (IdFileName.back() == '\\') return;  // OK without a file: a directory, nothing to edit

  ReadIdFile();
  d.Id = IdFromFileName(IdFileName);

  while (int n = PickSlot("Change PassWord", "PassWord ?", PasswordItems)) {
    std::string entry =
        PromptName("Enter Password for " + d.Id + kNameRule + "\r25 PWs are allowed",
                   d.Passwords[n], "User Password(s) ?", "  PW", "c");
    if (entry == CancelMark) return;  // no message here: the password prompt ends quietly
    UpperCaseInPlace(entry);
    if (IsValidName(entry))
      d.Passwords[n] = entry;
    else
      ShowMessage(" Invalid Password \r it must contain \r A-Z, 1-9 and\r no spaces",
                  " Invalid Password ");
  }

  std::string& log = d.Passwords[0];
  for (;;) {
    std::string entry = PromptName(std::string("Edit LOG file name") + kNameRule,
                                   log.size() > 4 ? log.substr(0, log.size() - 4) : "",
                                   "Edit LOG name ?", " LOG", "c");
    if (entry == CancelMark) return ShowCancelled();
    UpperCaseInPlace(entry);
    if (IsValidName(entry)) {
      if (!entry.empty()) log = entry + ".LOG";
      break;
    }
    ShowMessage(" Invalid User ID \r it must contain \r A-Z, 1-9 and\r no spaces", " Invalid ID ");
  }

  d.RunInventory = AskYesNo(
      " Do you want the inventory\r collection program run each\r time this client logsin ?",
      "Inventory data ?");
  if (d.RunInventory) d.Os2Client = AskYesNo("Is this going to be an OS/2 Client?", "OS/2 ?");

  if (!EditTextList(d.PreCommands, "Change commands executed\r before DLOAD attempt", "Command",
                    PreCommandItems, "Edit SHELLed commands\rexecuted before a transfer\rAttempt",
                    "Edit Commands", "Command") ||
      !EditTextList(d.DloadNames, "Change DLOADs", "DLOAD", DloadNameItems, "Edit DLOADs used",
                    "Edit DLOAD list", "DLOAD") ||
      !EditTextList(d.PostCommands, "Change commands executed\r after any DLOAD attempt", "Command",
                    PostCommandItems, "Edit SHELLed commands\rexecuted after a transfer\rAttempt",
                    "Edit Commands", "Command"))
    return ShowCancelled();

  if (AskYesNo(" Do you want to save\r this definition ?", "SAVE ?")) WriteIdFile();
}
