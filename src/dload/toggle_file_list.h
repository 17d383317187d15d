#pragma once
// The dialog in which the administrator marks and unmarks catalogue entries. Item i of the
// source is catalogue entry i. "~O~k", Enter or a double click toggles the focused entry and
// the dialog runs again; "~C~ont", Esc or the close box ends it. Marks and SelectedCount keep
// every change.
#include <memory>
#include <string>

#include "dialogs/list_item_source.h"
#include "platform/collections.h"

void ToggleFileList(const std::string& message, const std::string& title,
                    const std::string& listLabel, const ListItemSource& source);

// The dialog's items: the source's texts for 0, 1, 2... up to the first empty one (room for 20
// at first, growing by 200). maxLen becomes the length of the longest.
std::unique_ptr<TCollection> CollectToggleItems(const ListItemSource& source, int& maxLen);

// Flips the mark of catalogue entry i, keeping SelectedCount; false when there is no entry i.
bool ToggleCatalogueEntry(int i);
