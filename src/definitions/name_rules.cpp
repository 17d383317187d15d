#include "definitions/name_rules.h"

#include "dos/cp437.h"

void UpperCaseInPlace(std::string& s) {
  for (char& c : s) c = dos::AsciiUpCase(c);
}

bool IsValidName(const std::string& name) {
  for (char c : name) {
    auto u = static_cast<unsigned char>(c);
    if (u < '0' || u > 'Z' || (u > '9' && u < 'A')) return false;
  }
  return true;
}

bool IsValidDefinitionName(const std::string& name) {
  return !name.empty() && name.size() <= 8 && IsValidName(name);
}
