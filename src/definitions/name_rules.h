// The rules every name and command an administrator enters passes.
#pragma once

#include <cstddef>
#include <string>

// The longest entries the prompts take: names (IDs, passwords, LOG stems, DLOAD names) and
// texts (commands, directories).
constexpr size_t MaxNameLength = 8;
constexpr size_t MaxTextLength = 40;

// Letters a to z become A to Z; nothing else changes.
void UpperCaseInPlace(std::string& s);
// True when every character is a digit or a capital letter A to Z; the empty name is valid.
bool IsValidName(const std::string& name);
// An ID or a DLOAD name as the prompts take it: 1 to 8 digits and capital letters.
bool IsValidDefinitionName(const std::string& name);
