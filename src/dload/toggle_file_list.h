#pragma once
// The dialog in which the administrator marks and unmarks catalogue entries. Item i of the
// source is catalogue entry i. "~O~k", Enter or a double click toggles the focused entry and
// the dialog runs again; "~C~ont", Esc or the close box ends it. Marks and SelectedCount keep
// every change.
#include <string>

#include "dialogs/list_item_source.h"

void ToggleFileList(const std::string& message, const std::string& title,
                    const std::string& listLabel, const ListItemSource& source);
