// The Edit-ID wizard: choose an ID file, change its lists and answers, save it back.
#pragma once

#include <cstdint>
#include <string>

// Whether "< NEW >" has been given out for the list being built; cleared before each list.
extern bool NewShown;

// Item sources for the pick lists, item n being slot n: the slot's text, "< NEW >" at the
// first empty slot, then "" (the end); never anything for n outside 1 to 25.
std::string PasswordItems(int16_t n);
std::string PreCommandItems(int16_t n);
std::string DloadNameItems(int16_t n);
std::string PostCommandItems(int16_t n);

void EditIdWizard();
