// The client ID record and its ID file, HomeDir + "USERIDS\" + Id + ".ID".
//
// Each list is a table of slots 1 to 25 (slot 0 of Passwords is the LOG file name, unused in
// the other tables); slot 26 is always empty and ends the list views.
#pragma once

#include <array>
#include <string>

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

// The path ReadIdFile reads (DOS form).
extern std::string IdFileName;

// Empties slots 1 to 26 of the four tables; the LOG name, Id, the flags and IdFileName keep
// their values.
void ClearClientId();

// Creates or replaces the ID file of ClientId.Id. Throws dos::RunError when the file cannot
// be written (3 when USERIDS is missing); the old file then stays whole.
void WriteIdFile();

// Fills the record from IdFileName; the caller clears the lists first. RunInventory becomes
// false; the inventory line, NULL placeholders and comments are not read back. Throws
// dos::RunError when the file cannot be opened or read.
void ReadIdFile();

// Everything empty and false again, IdFileName too (tests).
void ResetClientId();
