/*
 * Edits a single row of text, where the cursor, the first shown character and the half-open
 * selection are all indexes into Data. The first and last columns are reserved for the scroll
 * arrows, so text starts in column 1 and has two columns less than the view. A handled key changes
 * the text or cursor, then runs through a common end that drops the selection, scrolls the cursor
 * into view and redraws. The mouse branch does its own scrolling and selecting and returns before
 * that end. Records carry the text in and out behind a length byte.
 */
#include "platform/input_line.h"

#include <algorithm>
#include <cstring>

namespace {
// The record's length is a single byte, so it cannot count further than this.
constexpr size_t kMaxRecordText = 255;
}

TInputLine::TInputLine(const TRect& bounds, int maxLen)
    : TView(bounds), MaxLen(std::max(0, maxLen)) {
  State |= sfCursorVis;
  Options |= ofSelectable | ofFirstClick;
}

TPalette TInputLine::GetPalette() const {
  return TPalette("\x13\x13\x14\x15", 4);
}

bool TInputLine::CanScroll(int delta) const {
  if (delta < 0) return FirstPos > 0;
  // The 2 stands for the two margin columns. With 20 characters in a view 12 wide, FirstPos 9 can
  // still scroll (13 > 12) but 10 cannot (12 > 12), so scrolling stops once the last ten
  // characters show.
  if (delta > 0) return static_cast<int>(Data.size()) - FirstPos + 2 > Size.x;
  return false;
}

void TInputLine::Draw() {
  const bool focused = State & sfFocused;
  const uint8_t color = GetColor(static_cast<uint8_t>(focused ? 2 : 1));
  const int room = std::max(0, Size.x - 2);
  TDrawBuffer b(Size.x);
  b.MoveChar(0, ' ', color, Size.x);
  if (FirstPos < static_cast<int>(Data.size()))
    b.MoveStr(1, std::string_view(Data).substr(static_cast<size_t>(FirstPos), room), color);
  if (CanScroll(1)) b.MoveChar(Size.x - 1, '\x10', GetColor(uint8_t{4}), 1);
  if (focused) {
    if (CanScroll(-1)) b.MoveChar(0, '\x11', GetColor(uint8_t{4}), 1);
    // Clips the selection to the visible text. With FirstPos 5, a selection of 3 to 9 and room for
    // 10, l is 0 and r is 4, which colours columns 1 to 4. Character 0 recolours cells and leaves
    // the text in them.
    int l = std::max(0, SelStart - FirstPos);
    int r = std::min(room, SelEnd - FirstPos);
    if (l < r) b.MoveChar(l + 1, 0, GetColor(uint8_t{3}), r - l);
  }
  WriteLine(0, 0, Size.x, Size.y, b);
  // The cursor is placed after this pass; setting it here needs no further redraw.
  Cursor = {CurPos - FirstPos + 1, 0};
}

void TInputLine::SelectAll(bool enable) {
  CurPos = 0;
  FirstPos = 0;
  SelStart = 0;
  SelEnd = enable ? static_cast<int>(Data.size()) : 0;
  DrawView();
}

void TInputLine::SetState(uint16_t state, bool enable) {
  TView::SetState(state, enable);
  // Gaining or losing the selected state selects or clears the text, and both return the cursor to
  // the start. A change of sfActive counts only while the view is selected.
  if (state == sfSelected || (state == sfActive && (State & sfSelected))) SelectAll(enable);
}

void TInputLine::DeleteSelect() {
  // An empty selection does nothing, so callers need not test for one. SelStart and SelEnd keep
  // their old values here; the key handler resets them afterwards.
  if (SelStart < SelEnd) {
    Data.erase(static_cast<size_t>(SelStart), static_cast<size_t>(SelEnd - SelStart));
    CurPos = SelStart;
  }
}

void TInputLine::KeepCursorInView() {
  if (FirstPos > CurPos) FirstPos = CurPos;
  // The lowest FirstPos that keeps the cursor on screen: in a view 12 wide with CurPos 15 it is 5,
  // which puts the cursor in column 11, the last.
  int i = CurPos - Size.x + 2;
  if (FirstPos < i) FirstPos = std::min(i, CurPos);  // a line too narrow for text still holds it
  if (FirstPos < 0) FirstPos = 0;
}

void TInputLine::KeepCursorOnText() {
  // The cursor stays among the characters shown while the mouse scrolls them.
  const int last = std::min(static_cast<int>(Data.size()), FirstPos + std::max(0, Size.x - 2));
  // The inner min keeps the lower bound from exceeding the upper, which std::clamp requires,
  // should FirstPos lie beyond the text.
  CurPos = std::clamp(CurPos, std::min(FirstPos, last), last);
}

int TInputLine::MousePos(const TEvent& event) const {
  TPoint m = MakeLocal(event.Mouse.Where);
  // Column 1 shows the character at FirstPos, so column 3 with FirstPos 4 means position 6. Points
  // left of the text count as column 1, and those beyond its end are held to the end.
  int pos = std::max(m.x, 1) + FirstPos - 1;
  return std::clamp(pos, 0, static_cast<int>(Data.size()));
}

int TInputLine::MouseDelta(const TEvent& event) const {
  TPoint m = MakeLocal(event.Mouse.Where);
  if (m.x <= 0) return -1;
  if (m.x >= Size.x - 1) return 1;
  return 0;
}

void TInputLine::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  // Tested after the base handler has run, so a selection made there by this same click already
  // counts.
  if (!(State & sfSelected)) return;
  if (event.What == evMouseDown) {
    int delta = MouseDelta(event);
    if (delta != 0 && CanScroll(delta)) {
      // Holding the mouse on an end scrolls the text.
      do {
        // Asked again on each pass, since the end of the text may be reached while the button is
        // still held.
        if (CanScroll(delta)) {
          FirstPos += delta;
          KeepCursorOnText();
          DrawView();
        }
      } while (MouseEvent(event, evMouseAuto));
    } else if (event.Mouse.Double) {
      SelectAll(true);
    } else {
      // The anchor is the end of the selection that stays put, and min and max let the drag go
      // either way: from 8 back to 3 selects 3 to 8. A click without movement leaves an empty
      // selection.
      int anchor = MousePos(event);
      do {
        if (event.What == evMouseAuto) {
          int d = MouseDelta(event);
          // Between the two ends d is 0, for which CanScroll answers false, so the text moves only
          // while the mouse is held at an end.
          if (CanScroll(d)) FirstPos += d;
          KeepCursorOnText();
        }
        CurPos = MousePos(event);
        SelStart = std::min(anchor, CurPos);
        SelEnd = std::max(anchor, CurPos);
        DrawView();
      } while (MouseEvent(event, evMouseMove | evMouseAuto));
    }
    ClearEvent(event);
    return;
  }
  if (event.What != evKeyDown) return;
  const int len = static_cast<int>(Data.size());
  const uint8_t ch = event.KeyDown.CharCode();
  // Only the switch sees the mapped key; the default branch tests the original key code and
  // character.
  switch (CtrlToArrow(event.KeyDown.KeyCode)) {
    case kbLeft:
      if (CurPos > 0) --CurPos;
      break;
    case kbRight:
      if (CurPos < len) ++CurPos;
      break;
    case kbHome:
      CurPos = 0;
      break;
    case kbEnd:
      CurPos = len;
      break;
    case kbBack:
      if (CurPos > 0) {
        Data.erase(static_cast<size_t>(CurPos - 1), 1);
        --CurPos;
        // Scrolling back along with the erased character keeps the cursor in the same screen
        // column.
        if (FirstPos > 0) --FirstPos;
      }
      break;
    case kbDel:
      // With nothing selected, the character under the cursor is made a selection of one, so that
      // a single deletion path serves both cases.
      if (SelStart == SelEnd && CurPos < len) {
        SelStart = CurPos;
        SelEnd = CurPos + 1;
      }
      DeleteSelect();
      break;
    case kbIns:
      SetState(sfCursorIns, !(State & sfCursorIns));
      break;
    default:
      // ch is unsigned, so characters above 127 count as text too.
      if (ch >= ' ' && event.KeyDown.KeyCode != kbCtrlBack) {
        if (State & sfCursorIns) {
          // Overwrite: the character under the cursor gives way; the selection stays.
          if (CurPos < static_cast<int>(Data.size())) Data.erase(static_cast<size_t>(CurPos), 1);
        } else {
          DeleteSelect();
        }
        // At the limit the character is dropped, yet the key is still consumed.
        if (static_cast<int>(Data.size()) < MaxLen) {
          Data.insert(Data.begin() + CurPos, static_cast<char>(ch));
          ++CurPos;
        }
      } else if (ch == kbCtrlY) {
        Data.clear();
        CurPos = 0;
      } else {
        return;  // not ours: leave it for the dialog
      }
  }
  // Cursor keys get here as well, so moving the cursor drops the selection too.
  SelStart = 0;
  SelEnd = 0;
  KeepCursorInView();
  DrawView();
  ClearEvent(event);
}

size_t TInputLine::DataSize() {
  // The extra byte holds the length: MaxLen 20 needs 21 bytes, while MaxLen 400 is held to 256.
  return std::min(static_cast<size_t>(MaxLen), kMaxRecordText) + 1;
}

void TInputLine::GetData(void* rec) {
  auto* b = static_cast<uint8_t*>(rec);
  // Longer text is cut to the record's size. Record bytes after the n copied are left as they
  // were.
  size_t n = std::min(Data.size(), DataSize() - 1);
  b[0] = static_cast<uint8_t>(n);
  std::memcpy(b + 1, Data.data(), n);
}

void TInputLine::SetData(const void* rec) {
  const auto* b = static_cast<const uint8_t*>(rec);
  // A stored length above what this line can hold is cut, so Data stays within MaxLen.
  size_t n = std::min(static_cast<size_t>(b[0]), DataSize() - 1);
  Data.assign(reinterpret_cast<const char*>(b + 1), n);
  SelectAll(true);
}
