/*
 * Shows the catalogue as a list and flips one mark per run of the dialog. The source supplies the
 * texts, while the marks and SelectedCount live in the global Catalogue, so after each flip the
 * list is rebuilt from the source to show the new mark. This works only while list position i and
 * catalogue entry i are the same thing.
 */
#include "dload/toggle_file_list.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "definitions/catalogue.h"
#include "dialogs/message_box.h"
#include "filedlg/framed_button.h"
#include "filedlg/list_panel.h"
#include "platform/static_text.h"
#include "platform/tv.h"

std::unique_ptr<TCollection> CollectToggleItems(const ListItemSource& source, int& maxLen) {
  auto items = std::make_unique<TCollection>(20, 200);
  maxLen = 0;
  // An int counter can pass INT16_MAX and end the loop; an int16_t could not, and the cast never
  // sees a value out of range.
  for (int n = 0; n <= INT16_MAX; ++n) {
    std::string text = source(static_cast<int16_t>(n));
    if (text.empty()) break;
    maxLen = std::max(maxLen, static_cast<int>(text.size()));
    if (!items->Insert(std::move(text))) break;
  }
  return items;
}

bool ToggleCatalogueEntry(int i) {
  // Also covers an empty list, where the focused index names no entry.
  if (i < 0 || i >= Catalogue.Count || !Catalogue.Entries[i]) return false;
  CatalogueEntry& e = *Catalogue.Entries[i];
  if (e.Mark == SelectionMark) {
    e.Mark = ' ';
    --Catalogue.SelectedCount;
  } else {
    e.Mark = SelectionMark;
    ++Catalogue.SelectedCount;
  }
  return true;
}

void ToggleFileList(const std::string& message, const std::string& title,
                    const std::string& listLabel, const ListItemSource& source) {
  int maxLen = 0;
  std::unique_ptr<TCollection> items = CollectToggleItems(source, maxLen);
  // The 21 columns beside the text hold the frame, the gaps and the buttons. A longest text of 41
  // gives w = 62: panel from 3 to 47, buttons from 49 to 59.
  const int w = maxLen + 21;
  const int h = 20;

  TDialog dialog(TRect(0, 0, w, h), title);
  dialog.Options |= ofCentered;
  // One mark only: the first line is centred, later lines keep their own indentation.
  dialog.Insert(new TStaticText(TRect(1, 2, w - 1, h - 1), std::string(1, CentringMark) + message));
  auto* panel = new ListPanel(TRect(3, 4, w - 15, h - 1), listLabel, std::move(items), cmOK, 0, 0);
  dialog.Insert(panel);
  dialog.Insert(new FramedButton(TRect(w - 13, 5, w - 3, 8), "~O~k", cmOK, bfDefault));
  dialog.Insert(new FramedButton(TRect(w - 13, 9, w - 3, 12), "~C~ont", cmCancel, bfNormal));
  panel->Select();

  PanelListBox* list = panel->ListBox;
  // The same dialog object is executed again after each toggle, so its focus and scroll position
  // carry over. Its width stays as first computed.
  while (TProgram::DeskTop->ExecView(&dialog) != cmCancel) {
    const int i = list->FocusedIndex;
    if (ToggleCatalogueEntry(i)) {
      // Read before NewList replaces the items, then put back ahead of FocusItem, so the list does
      // not jump while files are being marked.
      const int top = list->TopItem;
      list->NewList(CollectToggleItems(source, maxLen));
      list->TopItem = top;
      list->FocusItem(i);
    }
    // Back to the list also when "~O~k" was reached with Tab.
    panel->Select();
  }
}
