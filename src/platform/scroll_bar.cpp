/*
 * Keeps Value between Min and Max and turns mouse, wheel and key input into changes of it.
 * HandleEvent sends a held arrow or page area to RepeatPart, the thumb to DragThumb and a key
 * through KeyMoveOf. Each path changes Value through SetParams, which clamps it, marks a redraw
 * and lets ScrollDraw tell the owner. GetPos maps Value to a cell and DragThumb maps a cell back,
 * so their formulas must stay in step.
 */
#include "platform/scroll_bar.h"

#include <algorithm>

#include "platform/group.h"
#include "platform/window.h"

namespace {
constexpr int kWheelSteps = 3;
}

TScrollBar::TScrollBar(const TRect& bounds) : TView(bounds) {
  EventMask |= evMouseWheel;
  // Vertical() reads Size, which the base constructor has set by now. A vertical bar follows its
  // owner's right edge, a horizontal one the bottom edge.
  if (Vertical())
    GrowMode = gfGrowLoX | gfGrowHiX | gfGrowHiY;
  else
    GrowMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
}

TPalette TScrollBar::GetPalette() const {
  return TPalette("\x04\x05\x05", 3);
}

int TScrollBar::GetSize() const {
  return std::max(3, Vertical() ? Size.y : Size.x);
}

// Adding half the range rounds to the nearest cell. With size 10 and range 0 to 100, Value 50
// gives (350 + 50) / 100 + 1 = 5 and Value 100 gives 8. An empty range would divide by zero, so it
// gives 1.
int TScrollBar::GetPos() const {
  long range = static_cast<long>(Max) - Min;
  if (range <= 0) return 1;
  return static_cast<int>((static_cast<long>(Value - Min) * (GetSize() - 3) + range / 2) / range +
                          1);
}

void TScrollBar::Draw() {
  const int s = GetSize() - 1;
  const int pos = trackPos_ >= 0 ? trackPos_ : GetPos();
  TDrawBuffer b(s + 1);
  b.MoveChar(0, Vertical() ? '\x1E' : '\x11', GetColor(uint8_t{2}), 1);
  if (Max == Min) {
    b.MoveChar(1, '\xB2', GetColor(uint8_t{1}), s - 1);
  } else {
    b.MoveChar(1, '\xB1', GetColor(uint8_t{1}), s - 1);
    b.MoveChar(pos, '\xFE', GetColor(uint8_t{3}), 1);
  }
  b.MoveChar(s, Vertical() ? '\x1F' : '\x10', GetColor(uint8_t{2}), 1);
  if (Vertical())
    WriteBuf(0, 0, 1, s + 1, b);
  else
    WriteLine(0, 0, s + 1, 1, b);
}

void TScrollBar::SetParams(int aValue, int aMin, int aMax, int aPgStep, int aArStep) {
  // std::clamp needs its low bound not above its high one, so a reversed range first shrinks to
  // aMin alone.
  if (aMax < aMin) aMax = aMin;
  aValue = std::clamp(aValue, aMin, aMax);
  const int before = Value;
  if (before != aValue || Min != aMin || Max != aMax) {
    Value = aValue;
    Min = aMin;
    Max = aMax;
    DrawView();
    if (before != aValue) ScrollDraw();
  }
  PgStep = aPgStep;
  ArStep = aArStep;
}

void TScrollBar::ScrollDraw() {
  Message(Owner, evBroadcast, cmScrollBarChanged, this);
}

void TScrollBar::Clicked() {
  Message(Owner, evBroadcast, cmScrollBarClicked, this);
}

// Bit 2 of the part number picks a page over an arrow, bit 1 picks forward. Part 6 (sbPageUp)
// gives -PgStep; the 4 added for vertical bars has no effect here.
int TScrollBar::ScrollStep(int part) const {
  int step = (part & 2) ? PgStep : ArStep;
  return (part & 1) ? step : -step;
}

int TScrollBar::PartAt(TPoint local) const {
  TRect extent = GetExtent();
  extent.Grow(1, 1);
  if (!extent.Contains(local)) return -1;
  const int mark = Vertical() ? local.y : local.x;
  const int s = GetSize() - 1;
  const int pos = GetPos();
  int part;
  if (mark == pos && Max != Min)
    part = sbIndicator;
  else if (mark < 1)
    part = sbLeftArrow;
  else if (mark < pos)
    part = sbPageLeft;
  else if (mark < s)
    part = sbPageRight;
  else
    part = sbRightArrow;
  if (Vertical() && part != sbIndicator) part += 4;
  return part;
}

void TScrollBar::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.What == evMouseDown) {
    Clicked();
    const int clickPart = PartAt(MakeLocal(event.Mouse.Where));
    if (clickPart != sbIndicator)
      RepeatPart(event, clickPart);
    else
      DragThumb(event);
    ClearEvent(event);
  } else if (event.What == evMouseWheel) {
    // The wheel moves a few arrow steps; like the wheel on a list, it takes no focus.
    SetValue(Value + kWheelSteps * ArStep * (event.Mouse.Wheel < 0 ? -1 : 1));
    ClearEvent(event);
  } else if (event.What == evKeyDown && (State & sfVisible)) {
    std::optional<KeyMove> move = KeyMoveOf(CtrlToArrow(event.KeyDown.KeyCode));
    if (!move) return;
    Clicked();
    SetValue(move->Part >= 0 ? Value + ScrollStep(move->Part) : move->Target);
    ClearEvent(event);
  }
}

// Arrows and page areas repeat while held, as long as the mouse stays on that part.
void TScrollBar::RepeatPart(TEvent& event, int clickPart) {
  do {
    // A click outside the bar gives -1, which equals itself and has both step bits set, so without
    // the second test it would page forward.
    if (PartAt(MakeLocal(event.Mouse.Where)) == clickPart && clickPart >= 0)
      SetValue(Value + ScrollStep(clickPart));
  } while (MouseEvent(event, evMouseAuto));
}

// The thumb follows the mouse; released on the bar (or a cell beside it), the value follows.
void TScrollBar::DragThumb(TEvent& event) {
  TRect extent = GetExtent();
  extent.Grow(1, 1);
  const int s = GetSize() - 1;
  int p = GetPos();
  bool tracking = true;
  do {
    TPoint m = MakeLocal(event.Mouse.Where);
    tracking = extent.Contains(m);
    // Value stays unchanged during the drag. Outside the area the thumb returns to its old cell,
    // and a release there leaves Value alone.
    int i = tracking ? std::clamp(Vertical() ? m.y : m.x, 1, std::max(1, s - 1)) : GetPos();
    if (i != p) {
      p = i;
      trackPos_ = p;
      DrawView();
    }
  } while (MouseEvent(event, evMouseMove));
  trackPos_ = -1;
  DrawView();
  if (tracking && s > 2) {
    const int track = s - 2;
    // With s = 9 and range 0 to 100, cell 5 gives (4 * 100 + 3) / 7 = 57, which GetPos puts back
    // in cell 5.
    SetValue(static_cast<int>((static_cast<long>(p - 1) * (Max - Min) + track / 2) / track) + Min);
  }
}

std::optional<TScrollBar::KeyMove> TScrollBar::KeyMoveOf(uint16_t key) const {
  // By the bar's direction: the two arrows and the two pages in the order of their parts,
  // then the two ends.
  static constexpr uint16_t kVertical[] = {kbUp, kbDown, kbPgUp, kbPgDn, kbCtrlPgUp, kbCtrlPgDn};
  static constexpr uint16_t kHorizontal[] = {kbLeft,      kbRight, kbCtrlLeft,
                                             kbCtrlRight, kbHome,  kbEnd};
  const uint16_t* keys = Vertical() ? kVertical : kHorizontal;
  const int firstPart = Vertical() ? sbUpArrow : sbLeftArrow;
  for (int i = 0; i < 4; ++i)
    if (keys[i] == key) return KeyMove{firstPart + i};
  if (key == keys[4]) return KeyMove{-1, Min};
  if (key == keys[5]) return KeyMove{-1, Max};
  return std::nullopt;
}

TScrollBar* TWindow::StandardScrollBar(uint16_t options) {
  TRect r = GetExtent();
  if (options & sbVertical)
    r = TRect(r.b.x - 1, r.a.y + 1, r.b.x, r.b.y - 1);
  else
    r = TRect(r.a.x + 2, r.b.y - 1, r.b.x - 2, r.b.y);
  auto* bar = new TScrollBar(r);
  Insert(bar);
  if (options & sbHandleKeyboard) bar->Options |= ofPostProcess;
  return bar;
}
