// The client ID record and its ID file, HomeDir + "USERIDS\" + Id + ".ID".
//
// Each list is a table of slots 1 to 25 (slot 0 of Passwords is the LOG file name, unused in
// the other tables); slot 26 is always empty and ends the list views.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "definitions/name_rules.h"
#include "dos/paths.h"
#include "dos/text_file.h"

constexpr int EndSlot = 26;
constexpr int MaxListEntries = 25;

using IdSlots = std::array<std::string, EndSlot + 1>;

struct ClientIdDefinition {
  std::string Id;
  IdSlots Passwords;  // slot 0: the LOG file name
  IdSlots DloadNames;
  IdSlots PostCommands;  // run after any file movement
  IdSlots PreCommands;   // run before any file movement
  bool RunInventory = false;
  bool Os2Client = false;  // chooses TALLYO over TALLYD when RunInventory is set
};

// The one record, filled by the ID wizards.
extern ClientIdDefinition ClientId;

// The file ReadIdFile reads.
extern dos::DosPath IdFileName;

enum class InventoryLine { None, Dos, Os2 };

// What reading an ID file found beside the record.
struct IdFileReport {
  // What the next save would drop: entries past the 25th of a list, values cut at 255
  // characters, and other lines (unread keys, comments in the administrator's own words,
  // inventory lines but this ID's first, a LOG line a later one replaces). Not counted: blank
  // lines, NULL placeholders, empty values, the header line whatever ID it names, the
  // console's own comment rows, this ID's first inventory line, anything after Ctrl-Z.
  int EntriesPastLimit = 0;
  int CutValues = 0;
  int OtherLines = 0;
  // This ID's first inventory line, as the file holds it: the answers Enter keeps.
  InventoryLine Inventory = InventoryLine::None;
  dos::FileStamp Stamp;  // the file as it was read
  dos::DosPath Opened;   // the very file read (a host path), where it lies outside USERIDS
  // That file, where it lies in USERIDS (read beneath it): a save goes back into it.
  std::optional<dos::FolderFile> File;

  int Drops() const { return EntriesPastLimit + CutValues + OtherLines; }
};

// "5 entries past the 25th", "2 values cut at 255 characters", "1 other line": what a save
// drops, one part per kind; none when it drops nothing.
std::vector<std::string> DropParts(const IdFileReport& report);

// Empties slots 1 to 26 of the four tables; the LOG name, Id, the flags and IdFileName keep
// their values.
void ClearClientId();

// HomeDir + "USERIDS\" + id + ".ID".
dos::DosPath IdFilePath(const std::string& id);
// That file in USERIDS, opened now (dos::RunError 3 when USERIDS is missing).
dos::FolderFile IdFile(const std::string& id);

// Creates or replaces the ID file of ClientId.Id. Throws dos::RunError when the file cannot
// be written (3 when USERIDS is missing, 5 and dos::RefusedLink for a link not followed); the
// old file then stays whole (or the error says where its backup is). A new ID file is never
// readable by others (dos::NewFileMode::Private).
void WriteIdFile();
// The same into `target`; with `expected`, throws dos::ChangedWhileSaving, writing nothing,
// when the file is no longer as that stamp says.
void WriteIdFileTo(const dos::FolderFile& target, const dos::FileStamp* expected);
// `record` into `target`, the same way.
void WriteIdRecord(const ClientIdDefinition& record, const dos::FolderFile& target,
                   const dos::FileStamp* expected);

// Fills the record from IdFileName; the caller clears the lists first. RunInventory becomes
// false; the inventory line, NULL placeholders and comments are not read back. ClientId.Id
// tells which inventory line is this ID's own. Throws dos::RunError when the file cannot be
// opened or read.
IdFileReport ReadIdFile();
// The file `path` into `record` (its lists empty before), the same way; record.Id tells which
// inventory line is its own. A file in USERIDS is read beneath it. With `bytes`, the file's
// bytes as read are appended there too.
IdFileReport ReadIdRecord(const dos::DosPath& path, ClientIdDefinition& record);
IdFileReport ReadIdRecord(const dos::FolderFile& file, ClientIdDefinition& record,
                          std::string* bytes = nullptr);

// The ID a file name gives: the name less its directory and its ".ID" ("" when it has no
// ".ID" ending).
std::string IdFromFileName(const std::string& path);

// The LOG name Create ID makes of the LOG prompt's entry: "ZEMPRAL.LOG" for none, else the
// entry with ".LOG" after it.
std::string LogNameOf(const std::string& entry);
// What the LOG prompt shows of a LOG name: the name less a ".LOG" ending.
std::string LogStem(const std::string& log);

// The lines WriteIdRecord writes for `record`, without their line ends.
std::vector<std::string> IdFileLines(const ClientIdDefinition& record);
// The bytes it writes: those lines, each ended by CR LF.
std::string IdFileBytes(const ClientIdDefinition& record);

// A value of a record that its file would not give back as it was written.
struct UnreadableValue {
  enum Field { Log, Password, PreCommand, DloadName, PostCommand } Where;
  int Slot;            // 1 to 25; 0 for the LOG name
  std::string Reason;  // "holds a line end", "is the placeholder NULL", ...
};
// The first value of `record` that a write and a read would not give back unchanged, in the
// order the file holds them; none when the LOG name and every list come back as they are.
std::optional<UnreadableValue> FirstUnreadableValue(const ClientIdDefinition& record);

// Everything empty and false again, IdFileName too (tests).
void ResetClientId();
