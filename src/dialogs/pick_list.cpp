#include "dialogs/pick_list.h"

#include <algorithm>
#include <memory>

#include "dialogs/message_box.h"
#include "filedlg/framed_button.h"
#include "filedlg/list_panel.h"
#include "platform/static_text.h"
#include "platform/tv.h"

namespace {

// The width follows the items, except that the dialog never grows past the desktop (long items
// are cut in the list), and that a message which would wrap into the rows the list covers
// widens it just enough to stay readable.
int DialogWidth(int longest, const std::string& text) {
  constexpr int kMessageRows = 2;  // rows 2 and 3; the list panel starts on row 4
  constexpr int kNarrowest = 28;   // "< NEW >" and the buttons
  const int desk = TProgram::DeskTop ? TProgram::DeskTop->Size.x : 80;
  const int widest = std::max(desk, kNarrowest);
  int w = std::min(longest + 21, widest);
  auto rows = [&](int width) { return LayoutStaticText(text, width - 2, 11).size(); };
  const size_t unwrapped = rows(258);
  if (rows(w) > kMessageRows && rows(w) > unwrapped) {
    while (w < widest && rows(w) > std::max<size_t>(kMessageRows, unwrapped)) ++w;
  }
  return w;
}

}  // namespace

int16_t PickFromList(const std::string& mode, const std::string& message, const std::string& title,
                     const std::string& listLabel, const ListItemSource& source) {
  auto items = std::make_unique<TCollection>(20, 200);
  int longest = 0;
  for (int n = 1; n <= INT16_MAX; ++n) {
    std::string text = source(static_cast<int16_t>(n));
    if (text.empty()) break;
    longest = std::max(longest, static_cast<int>(text.size()));
    if (!items->Insert(std::move(text))) break;  // the collection is full
  }
  const std::string text = std::string(1, CentringMark) + message;
  const int w = DialogWidth(longest, text);
  int16_t result = 0;
  {
    TDialog d(TRect(0, 0, w, 14), title);
    d.Options |= ofCentered;
    d.Insert(new TStaticText(TRect(1, 2, w - 1, 13), text));
    auto* panel = new ListPanel(TRect(3, 4, w - 15, 12), listLabel, std::move(items), cmOK, 0, 0);
    d.Insert(panel);
    bool x = mode == "x";
    d.Insert(new FramedButton(TRect(w - 13, 5, w - 3, 8), x ? "~E~dit" : "~O~k", cmOK, bfDefault));
    d.Insert(new FramedButton(TRect(w - 13, 9, w - 3, 12), x ? "~C~ont" : "~C~ancel", cmCancel,
                              bfNormal));
    d.SelectNext(true);  // from the last button round to the list
    if (TProgram::DeskTop->ExecView(&d) != cmCancel)
      result = static_cast<int16_t>(panel->ListBox->FocusedIndex + 1);
  }
  return result;  // the items went with the dialog
}
