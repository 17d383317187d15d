/*
 * Converts the one client ID record to and from its text file of KEY=value lines. Writing takes
 * the path from the record's Id, reading takes it from IdFileName. Reading fills the lists from
 * slot 1 and leaves the slots it does not reach alone, so ClearClientId has to run first or old
 * entries would remain.
 */
#include "clientid/id_file.h"

#include <string_view>

#include "app/home_dir.h"
#include "dos/text_file.h"

ClientIdDefinition ClientId;
std::string IdFileName;

namespace {

void ClearSlots(IdSlots& slots) {
  for (int i = 1; i <= EndSlot; ++i) slots[i].clear();
}

// Starts at slot 1, so the LOG name in slot 0 never becomes a list entry. Empty slots are skipped:
// entries in slots 1 and 3 come back in 1 and 2.
void WriteList(dos::TextWriter& out, std::string_view key, const IdSlots& slots) {
  for (int i = 1; i <= MaxListEntries; ++i) {
    if (!slots[i].empty()) out.WriteLine(std::string(key) + slots[i]);
  }
}

// Only a-z: the file is CP437 and other letters stay as typed.
void UpperAscii(std::string& s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
}

// The inventory line "CMD=TALLYD  <id>" and its OS/2 twin; a command such as TALLYDUMP is the
// administrator's own and is kept.
bool IsInventoryCommand(std::string_view value) {
  for (std::string_view program : {"TALLYD", "TALLYO"}) {
    // The program name must end the value or be followed by a space. TALLYDUMP begins with TALLYD
    // but has U at index 6, so it does not match.
    if (value.substr(0, program.size()) == program &&
        (value.size() == program.size() || value[program.size()] == ' ')) {
      return true;
    }
  }
  return false;
}

// Puts `value` into the slot `next` names and advances it; past the last slot it is dropped.
void Take(IdSlots& slots, int& next, const std::string& value) {
  // The counter stops at 26, so a 26th entry is dropped and the end slot stays empty. An empty
  // value still uses up a slot.
  if (next > MaxListEntries) return;
  slots[next++] = value;
}

}  // namespace

void ClearClientId() {
  ClearSlots(ClientId.Passwords);
  ClearSlots(ClientId.DloadNames);
  ClearSlots(ClientId.PostCommands);
  ClearSlots(ClientId.PreCommands);
}

void WriteIdFile() {
  const ClientIdDefinition& id = ClientId;
  dos::TextWriter out(HomeDir + "USERIDS\\" + id.Id + ".ID");
  out.WriteLine("******* ZEMPRAL IDentification file for " + id.Id + " ******");
  out.WriteLine("*** log file name ***");
  out.WriteLine("LOG=" + id.Passwords[0]);
  out.WriteLine("*** PassWords for this ID ***");
  WriteList(out, "PW=", id.Passwords);
  out.WriteLine("*** Commands executed before any file movement ***");
  out.WriteLine("*******  Dummy CMD entry to be edited  *******");
  if (id.RunInventory) out.WriteLine((id.Os2Client ? "CMD=TALLYO  " : "CMD=TALLYD  ") + id.Id);
  out.WriteLine("CMD=NULL");
  WriteList(out, "CMD=", id.PreCommands);
  out.WriteLine("******* NULL DLOAD entry to be edited *******");
  // Written even with no DLOADs: on reading, the first DLOAD line is what separates the commands
  // run before from those run after.
  out.WriteLine("DLOAD=NULL");
  WriteList(out, "DLOAD=", id.DloadNames);
  out.WriteLine("*** Commands executed after any file movement ***");
  out.WriteLine("*******  Dummy CMD entry to be edited  *******");
  out.WriteLine("CMD=NULL");
  WriteList(out, "CMD=", id.PostCommands);
  out.Close();
}

void ReadIdFile() {
  ClientIdDefinition& id = ClientId;
  id.RunInventory = false;
  dos::TextReader in(IdFileName);
  int nextPassword = 1, nextDload = 1, nextPre = 1, nextPost = 1;
  bool afterDload = false;
  std::string line;
  while (in.ReadLine(line)) {
    // Upper-casing the whole line first lets keys match in any case; the values are changed with
    // them.
    UpperAscii(line);
    size_t eq = line.find('=');
    // The key keeps its equals sign, and a line without one gets an empty key that matches no
    // branch. The split is at the first sign: CMD=SET A=B gives the value SET A=B.
    std::string_view key =
        eq == std::string::npos ? std::string_view() : std::string_view(line).substr(0, eq + 1);
    std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
    if (key == "LOG=") {
      id.Passwords[0] = value;
    } else if (key == "PW=") {
      Take(id.Passwords, nextPassword, value);
    } else if (key == "DLOAD=") {
      // Set before the NULL test, so that the placeholder also moves later commands to
      // PostCommands.
      afterDload = true;
      if (value != "NULL") Take(id.DloadNames, nextDload, value);
    } else if (key == "CMD=") {
      if (value == "NULL" || IsInventoryCommand(value)) continue;
      if (afterDload) {
        Take(id.PostCommands, nextPost, value);
      } else {
        Take(id.PreCommands, nextPre, value);
      }
    }
  }
  in.Close();
}

void ResetClientId() {
  ClientId = ClientIdDefinition{};
  IdFileName.clear();
}
