/*
 * Tests names and commands byte by byte. The name tests know capitals only, so "con" is neither a
 * valid name nor a device name until UpperCaseInPlace has run.
 */
#include "definitions/name_rules.h"

#include "dos/cp437.h"

void UpperCaseInPlace(std::string& s) {
  for (char& c : s) c = dos::AsciiUpCase(c);
}

bool IsValidName(const std::string& name) {
  for (char c : name) {
    auto u = static_cast<unsigned char>(c);
    // The last test shuts out the characters between '9' and 'A', such as ':' and '@'.
    if (u < '0' || u > 'Z' || (u > '9' && u < 'A')) return false;
  }
  return true;
}

bool IsDeviceName(const std::string& name) {
  if (name == "CON" || name == "PRN" || name == "AUX" || name == "NUL") return true;
  // The size test keeps COM10 out; COM0 fails on its digit.
  return name.size() == 4 && (name.compare(0, 3, "COM") == 0 || name.compare(0, 3, "LPT") == 0) &&
         name[3] >= '1' && name[3] <= '9';
}

bool IsValidFileName(const std::string& name) {
  return IsValidName(name) && !IsDeviceName(name);
}

bool IsValidId(const std::string& id) {
  return !id.empty() && id.size() <= kMaxNameLength && IsValidFileName(id);
}

bool HoldsControlCharacters(const std::string& cp437) {
  for (char c : cp437) {
    auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) return true;
  }
  return false;
}
