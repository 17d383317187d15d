// What Create ID and Edit existing ID say and ask alike.
#pragma once

#include <string>

#include "dialogs/prompts.h"

inline constexpr char InvalidIdMessage[] =
    " Invalid User ID \r it must contain \r A-Z, 1-9 and\r no spaces";
inline constexpr char InvalidIdTitle[] = " Invalid ID ";
inline constexpr char InvalidPasswordMessage[] =
    " Invalid Password \r it must contain \r A-Z, 1-9 and\r no spaces";
inline constexpr char InvalidPasswordTitle[] = " Invalid Password ";

// The password prompt's message, title and label.
inline std::string PasswordMessage(const std::string& id) {
  return "Enter Password for " + id + "\r" + NameRule + "\r25 PWs are allowed";
}
inline constexpr char PasswordTitle[] = "User Password(s) ?";
inline constexpr char PasswordLabel[] = "  PW";

inline constexpr char InventoryQuestion[] =
    " Do you want the inventory\r collection program run each\r time this client logsin ?";
inline constexpr char InventoryTitle[] = "Inventory data ?";
inline constexpr char Os2Question[] = "Is this going to be an OS/2 Client?";
inline constexpr char Os2Title[] = "OS/2 ?";
