/*
 * Shows numbered items, filling each column from top to bottom before the next, and keeps the
 * focus, the first item shown and the vertical bar in step. Keys, wheel, mouse and bar all work
 * out an item number, which may lie outside the list; FocusItemNum holds it to the range and
 * FocusItem scrolls to it and sets the bar. The bar's answering broadcast comes back to
 * HandleEvent, which moves the focus only if the values differ. A list's source supplies the text
 * and sets the range whenever the count changes, as TListBox does for the collection it owns.
 */
#include "platform/list_viewer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/group.h"
#include "platform/scroll_bar.h"

namespace {
constexpr int kWheelRows = 3;
constexpr int kAutoCount = 4;  // auto-repeat ticks per step while dragging outside
}  // namespace

TListViewer::TListViewer(const TRect& bounds, int numCols, TScrollBar* hScrollBar,
                         TScrollBar* vScrollBar)
    : TView(bounds), HScrollBar(hScrollBar), VScrollBar(vScrollBar), NumCols(std::max(1, numCols)) {
  Options |= ofFirstClick | ofSelectable;
  EventMask |= evBroadcast | evMouseWheel;
  SetSteps();
}

void TListViewer::SetSteps() {
  if (VScrollBar) {
    // A page in one column is a row short of the height, so one row carries over: 10 rows page by
    // 9. Three columns of 10 rows page by the full 30.
    int pg = NumCols == 1 ? Size.y - 1 : Size.y * NumCols;
    VScrollBar->SetStep(std::max(1, pg), 1);
  }
  if (HScrollBar) HScrollBar->SetStep(std::max(1, Size.x / NumCols), 1);
}

void TListViewer::ChangeBounds(const TRect& bounds) {
  TView::ChangeBounds(bounds);
  SetSteps();
}

TPalette TListViewer::GetPalette() const {
  return TPalette("\x1A\x1A\x1B\x1C\x1D", 5);
}

std::string TListViewer::GetText(int, int) {
  return {};
}

void TListViewer::Draw() {
  // Both bits must be set; a list that is selected in an inactive window draws no focused row.
  const bool active = (State & (sfSelected | sfActive)) == (sfSelected | sfActive);
  const uint8_t normal = GetColor(static_cast<uint8_t>(active ? 1 : 2));
  const uint8_t focusedColor = GetColor(uint8_t{3});
  const uint8_t selected = GetColor(uint8_t{4});
  const uint8_t divider = GetColor(uint8_t{5});
  const int indent = HScrollBar ? HScrollBar->Value : 0;
  // The extra column pushes the last divider past the right edge: one column in a view 20 wide
  // gets width 21, with its divider at 20 while the last visible column is 19.
  const int colWidth = Size.x / NumCols + 1;
  TDrawBuffer b(Size.x);
  for (int i = 0; i < Size.y; ++i) {
    for (int j = 0; j < NumCols; ++j) {
      // With 5 rows and TopItem 10, row 2 of the second column shows item 5 + 2 + 10 = 17. ItemAt
      // reverses this sum and must change with it.
      const int item = j * Size.y + i + TopItem;
      const int col = j * colWidth;
      uint8_t color;
      char leftMark = ' ', rightMark = ' ';  // shown only without colours
      // The range test matters in an empty list, where Focused is 0 and would otherwise match the
      // first cell.
      if (active && item == Focused && Range > 0) {
        color = focusedColor;
        Cursor = {col + 1, i};  // placed after this pass; no further redraw needed
        leftMark = '\xAF';
        rightMark = '\xAE';
      } else if (item < Range && IsSelected(item)) {
        color = selected;
        leftMark = '\x1A';
        rightMark = '\x1B';
      } else {
        color = normal;
      }
      b.MoveChar(col, ' ', color, colWidth);
      if (item < Range) {
        // Asks for the characters scrolled off at the left too, since they are cut away just
        // below.
        std::string text = GetText(item, colWidth + indent);
        if (static_cast<int>(text.size()) > indent)
          b.MoveStr(col + 1, std::string_view(text).substr(static_cast<size_t>(indent), colWidth),
                    color);
        if (ShowMarkers && colWidth >= 3) {
          b.PutChar(col, leftMark);
          b.PutChar(col + colWidth - 2, rightMark);
        }
      } else if (i == 0 && j == 0) {
        b.MoveStr(col + 1, "<empty>", GetColor(uint8_t{1}));
      }
      b.MoveChar(col + colWidth - 1, '\xB3', divider, 1);
    }
    WriteLine(0, i, Size.x, 1, b);
  }
}

void TListViewer::FocusItem(int item) {
  Focused = item;
  const int rows = std::max(1, Size.y);  // a view with no rows still keeps a sane TopItem
  if (item < TopItem) {
    // With several columns TopItem stays at the head of a column: for 5 rows and item 13 it
    // becomes 10.
    TopItem = NumCols == 1 ? item : item - item % rows;
  } else if (item >= TopItem + rows * NumCols) {
    // Brings the item into the last column shown. With 3 columns of 5 rows, item 17 gives 17 - 2 -
    // 10 = 5, so items 5 to 19 show. In one column the item lands on the last row.
    TopItem = NumCols == 1 ? item - rows + 1 : item - item % rows - rows * (NumCols - 1);
  }
  if (TopItem < 0) TopItem = 0;
  // Focused must be set before this, because the bar's change broadcast is compared with it;
  // otherwise the handler would focus the item a second time.
  if (VScrollBar) VScrollBar->SetValue(item);
  DrawView();
}

void TListViewer::FocusItemNum(int item) {
  if (item < 0)
    item = 0;
  else if (item >= Range && Range > 0)
    item = Range - 1;
  // An empty list is left alone, as no number would be valid in it.
  if (Range != 0) FocusItem(item);
}

void TListViewer::SelectItem(int item) {
  (void)item;
  Message(Owner, evBroadcast, cmListItemSelected, this);
}

void TListViewer::SetRange(int aRange) {
  Range = std::max(0, aRange);
  // A focus beyond the new range goes back to the first item, not to the nearest one left.
  if (Focused >= Range) Focused = 0;
  if (TopItem >= Range) TopItem = 0;
  if (VScrollBar)
    VScrollBar->SetParams(Focused, 0, Range - 1, VScrollBar->PgStep, VScrollBar->ArStep);
  DrawView();
}

void TListViewer::ShowScrollBar(TScrollBar* bar) {
  if (!bar) return;
  // Bars show only while the list is both active and visible, and hide as soon as either state is
  // lost.
  if ((State & (sfActive | sfVisible)) == (sfActive | sfVisible))
    bar->Show();
  else
    bar->Hide();
}

void TListViewer::SetState(uint16_t state, bool enable) {
  TView::SetState(state, enable);
  if (state & (sfSelected | sfActive | sfVisible)) {
    ShowScrollBar(HScrollBar);
    ShowScrollBar(VScrollBar);
    DrawView();
  }
}

int TListViewer::ItemAt(TPoint local) const {
  const int colWidth = Size.x / NumCols + 1;
  // The result can lie beyond the last item, when the mouse is over empty cells; FocusItemNum
  // holds it to the range.
  return local.y + Size.y * (local.x / colWidth) + TopItem;
}

void TListViewer::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  switch (event.What) {
    case evMouseDown:
      TrackMouse(event);
      break;
    case evMouseWheel:
      Wheel(event);
      break;
    case evKeyDown:
      HandleKey(event);
      break;
    case evBroadcast:
      if (!(Options & ofSelectable)) break;
      if (event.Message.Command == cmScrollBarClicked &&
          (event.Message.InfoPtr == HScrollBar || event.Message.InfoPtr == VScrollBar)) {
        Focus();
      } else if (event.Message.Command == cmScrollBarChanged) {
        if (VScrollBar && event.Message.InfoPtr == VScrollBar) {
          // Our own FocusItem moved the bar: the focus is already there.
          if (VScrollBar->Value != Focused) FocusItemNum(VScrollBar->Value);
          DrawView();
        } else if (HScrollBar && event.Message.InfoPtr == HScrollBar) {
          DrawView();
        }
      }
      break;
    default:
      break;
  }
}

// The focus follows the held mouse; a double click chooses the item.
void TListViewer::TrackMouse(TEvent& event) {
  // Remembered now, because the loop below overwrites event with later mouse events.
  const bool dbl = event.Mouse.Double;
  int oldItem = Focused;
  int newItem = MouseInView(event.Mouse.Where) ? ItemAt(MakeLocal(event.Mouse.Where)) : oldItem;
  int count = 0;
  do {
    if (newItem != oldItem) FocusItemNum(newItem);
    oldItem = newItem;
    if (MouseInView(event.Mouse.Where)) {
      newItem = ItemAt(MakeLocal(event.Mouse.Where));
    } else {
      // Held outside the list: step every few ticks.
      if (event.What == evMouseAuto) ++count;
      if (count == kAutoCount) {
        count = 0;
        newItem = ItemBeyond(MakeLocal(event.Mouse.Where), newItem);
      }
    }
  } while (MouseEvent(event, evMouseMove | evMouseAuto));
  // The loop may end just after working out a new item, before its top could focus it, so the last
  // one is applied here.
  FocusItemNum(newItem);
  if (dbl && Focused < Range) SelectItem(Focused);
  ClearEvent(event);
}

// The item one step towards the mouse held outside the list: the next row in one column; the
// next column, or the top or bottom of the column, in several. item when the mouse is beside.
int TListViewer::ItemBeyond(TPoint m, int item) const {
  if (NumCols == 1) {
    if (m.y < 0) return Focused - 1;
    if (m.y >= Size.y) return Focused + 1;
    return item;
  }
  if (m.x < 0) return Focused - Size.y;
  if (m.x >= Size.x) return Focused + Size.y;
  // Focused % Size.y is the row within the column: with 5 rows and item 13 the top is 10 and the
  // bottom, in the next line, 14.
  if (m.y < 0 && Size.y > 0) return Focused - Focused % Size.y;
  if (m.y >= Size.y && Size.y > 0) return Focused - Focused % Size.y + Size.y - 1;
  return item;
}

void TListViewer::Wheel(TEvent& event) {
  if (Range == 0) return;
  const int page = Size.y * NumCols;
  const int step = kWheelRows * (event.Mouse.Wheel < 0 ? -1 : 1);
  // The last full page is the furthest the rows go: 50 items with a page of 10 stop at TopItem 40.
  // From 38 a step of 3 is therefore cut to 2, and the focus below moves by the same 2.
  const int top = std::clamp(TopItem + step, 0, std::max(0, Range - page));
  // The rows move under a fixed focus row; at either end the focus moves on alone.
  int item = top != TopItem ? Focused + (top - TopItem) : Focused + step;
  // Set before focusing, so that FocusItem finds a focus that was in view still in view and does
  // no scrolling of its own.
  TopItem = top;
  FocusItemNum(item);
  DrawView();
  ClearEvent(event);
}

void TListViewer::HandleKey(TEvent& event) {
  int newItem;
  // In an empty list Focused is not below Range, so a space chooses nothing.
  if (event.KeyDown.CharCode() == ' ' && Focused < Range) {
    SelectItem(Focused);
    newItem = Focused;
  } else if (std::optional<int> target = KeyTarget(event.KeyDown.KeyCode)) {
    newItem = *target;
  } else {
    return;
  }
  FocusItemNum(newItem);
  DrawView();
  ClearEvent(event);
}

// The item a moving key focuses; none for keys that are not the list's.
std::optional<int> TListViewer::KeyTarget(uint16_t keyCode) const {
  // Targets are not held to the list here: PgUp from item 3 in a column of 10 rows gives -7, which
  // FocusItemNum turns into 0.
  switch (CtrlToArrow(keyCode)) {
    case kbUp:
      return Focused - 1;
    case kbDown:
      return Focused + 1;
    case kbRight:
      // A single column has no use for the sideways keys, and HandleKey leaves them uncleared for
      // other views.
      if (NumCols == 1) return std::nullopt;
      return Focused + Size.y;
    case kbLeft:
      if (NumCols == 1) return std::nullopt;
      return Focused - Size.y;
    case kbPgDn:
      return Focused + Size.y * NumCols;
    case kbPgUp:
      return Focused - Size.y * NumCols;
    case kbHome:
      // Home and End stay within the page on screen; Ctrl-PgUp and Ctrl-PgDn go to the ends of the
      // whole list.
      return TopItem;
    case kbEnd:
      return TopItem + Size.y * NumCols - 1;
    case kbCtrlPgDn:
      return Range - 1;
    case kbCtrlPgUp:
      return 0;
    default:
      return std::nullopt;
  }
}

TListBox::TListBox(const TRect& bounds, int numCols, TScrollBar* vScrollBar)
    : TListViewer(bounds, numCols, nullptr, vScrollBar) {
  SetRange(0);
}

std::string TListBox::GetText(int item, int maxLen) {
  if (!list_) return {};
  const std::string* s = list_->At(item);
  if (!s) return {};
  // A negative length is raised to 0 first, as the conversion to size_t would make it huge and
  // return the whole string.
  return s->substr(0, static_cast<size_t>(std::max(0, maxLen)));
}

void TListBox::NewList(std::unique_ptr<TCollection> list) {
  // The earlier list is destroyed here. The range must follow before any drawing, or rows would be
  // asked for by the old count.
  list_ = std::move(list);
  SetRange(list_ ? list_->Count() : 0);
  // SetRange keeps a focus that still fits, so a new list is put back to its first item
  // explicitly.
  if (Range > 0) FocusItem(0);
  DrawView();
}

void TListBox::GetData(void* rec) {
  int16_t v = static_cast<int16_t>(Focused);
  std::memcpy(rec, &v, sizeof v);
}

void TListBox::SetData(const void* rec) {
  int16_t v;
  std::memcpy(&v, rec, sizeof v);
  // The number is held to the current range, so the list must be in place first; with an empty one
  // the record is ignored.
  FocusItemNum(v);
}
