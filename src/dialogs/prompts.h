#pragma once
// One-line text prompts and the name rule.
#include <string>

// What a prompt returns when it is cancelled. An entry of exactly "///" reads the same.
inline const std::string CancelMark = "///";

// At most 8 characters. Mode "c" gives the second button "~C~ancel", any other "~C~ont".
std::string PromptName(const std::string& message, const std::string& initial,
                       const std::string& title, const std::string& label, const std::string& mode);
// At most 40 characters, always with "~C~ancel"; always 47 columns wide.
std::string PromptText(const std::string& message, const std::string& initial,
                       const std::string& title, const std::string& label);

// Letters a to z become A to Z; nothing else changes.
void UpperCaseInPlace(std::string& s);
// True when every character is a digit or a capital letter A to Z; the empty name is valid.
bool IsValidName(const std::string& name);
