// The rules every name and command an administrator enters passes.
#pragma once

#include <cstddef>
#include <string>

// The longest entries the prompts take: names (IDs, passwords, LOG stems, DLOAD names) and
// texts (commands, directories).
constexpr size_t kMaxNameLength = 8;
constexpr size_t kMaxTextLength = 40;

// Letters a to z become A to Z; nothing else changes.
void UpperCaseInPlace(std::string& s);
// True when every character is a digit or a capital letter A to Z; the empty name is valid.
bool IsValidName(const std::string& name);
// CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9 (capitals): under DOS a file of that name,
// whatever its extension, is the device, so the service could never read it.
bool IsDeviceName(const std::string& name);
// A name that becomes a file's name (an ID, a LOG name, a DLOAD name): IsValidName, and no
// device name. The empty name is valid.
bool IsValidFileName(const std::string& name);
// An ID as the prompts take it: 1 to 8 digits and capital letters, no device name.
bool IsValidId(const std::string& id);
// A DLOAD name: the same rule as an ID's.
inline bool IsValidDloadName(const std::string& name) {
  return IsValidId(name);
}
// True when a CP437 text holds a control character (bytes 0 to 31 or 127), which no prompt
// takes and the service would not read as typed.
bool HoldsControlCharacters(const std::string& cp437);
