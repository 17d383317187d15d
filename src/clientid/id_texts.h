// What Create ID and Edit existing ID say and ask alike.
#pragma once

#include <string>

#include "dialogs/prompts.h"

// Both wizards also show this text when a LOG name breaks the file name rule.
inline constexpr char kInvalidIdMessage[] =
    " Invalid User ID \r it must contain \r A-Z, 1-9 and\r no spaces";
inline constexpr char kInvalidIdTitle[] = " Invalid ID ";
inline constexpr char kInvalidPasswordMessage[] =
    " Invalid Password \r it must contain \r A-Z, 1-9 and\r no spaces";
inline constexpr char kInvalidPasswordTitle[] = " Invalid Password ";

// The password prompt's message, title and label.
inline std::string PasswordMessage(const std::string& id) {
  // Each \r starts a new line of the prompt. The 25 is plain text and has to be kept equal to
  // MaxListEntries by hand.
  return "Enter Password for " + id + "\r" + kNameRule + "\r25 PWs are allowed";
}
inline constexpr char kPasswordTitle[] = "User Password(s) ?";
inline constexpr char kPasswordLabel[] = "  PW";

inline constexpr char kInventoryQuestion[] =
    " Do you want the inventory\r collection program run each\r time this client logsin ?";
inline constexpr char kInventoryTitle[] = "Inventory data ?";
// Asked only after a yes to the inventory question, as the answer merely chooses which inventory
// program the ID file names.
inline constexpr char kOs2Question[] = "Is this going to be an OS/2 Client?";
inline constexpr char kOs2Title[] = "OS/2 ?";
