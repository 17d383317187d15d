#pragma once
// A modal list of texts from a caller's item source; the caller gets the chosen item's number.
#include <cstdint>
#include <string>

#include "dialogs/list_item_source.h"

// Asks source for items 1, 2, 3... up to the first empty text. Returns the chosen item's number
// (from 1) when the first button, Enter or a double click ended the dialog; 0 for the second
// button, Esc or the close box. Mode "x" gives "~E~dit" and "~C~ont", any other "~O~k" and
// "~C~ancel".
int16_t PickFromList(const std::string& mode, const std::string& message, const std::string& title,
                     const std::string& listLabel, const ListItemSource& source);
