/*
 * Shows a part of a larger area, with Delta as the offset of its top left cell. The bars hold the
 * position: ScrollTo and SetLimit change them, and ScrollDraw then copies their values into Delta.
 * A bar moved by the user reaches ScrollDraw through its broadcast. Either bar may be null, and
 * that axis then stays at 0.
 */
#include "platform/scroller.h"

#include <algorithm>

#include "platform/scroll_bar.h"

TScroller::TScroller(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar)
    : TView(bounds), HScrollBar(hScrollBar), VScrollBar(vScrollBar) {
  Options |= ofSelectable;
  EventMask |= evBroadcast | evMouseWheel;
}

TPalette TScroller::GetPalette() const {
  return TPalette("\x06\x07", 2);
}

void TScroller::ScrollDraw() {
  TPoint d{HScrollBar ? HScrollBar->Value : 0, VScrollBar ? VScrollBar->Value : 0};
  if (d != Delta) {
    // Keeps the cursor on the same content: at row 5, scrolling from 0 to 3 moves it to row 2.
    Cursor = Cursor + Delta - d;
    Delta = d;
    DrawView();
  }
}

void TScroller::ScrollTo(int x, int y) {
  if (HScrollBar) HScrollBar->SetValue(x);
  if (VScrollBar) VScrollBar->SetValue(y);
  ScrollDraw();
}

void TScroller::SetLimit(int x, int y) {
  Limit = {x, y};
  // 100 columns in a view of 20 give a maximum of 80 and a page of 19, so one column stays in
  // sight. A negative maximum becomes 0 in SetParams.
  if (HScrollBar)
    HScrollBar->SetParams(HScrollBar->Value, 0, x - Size.x, std::max(1, Size.x - 1),
                          HScrollBar->ArStep);
  if (VScrollBar)
    VScrollBar->SetParams(VScrollBar->Value, 0, y - Size.y, std::max(1, Size.y - 1),
                          VScrollBar->ArStep);
  ScrollDraw();
}

void TScroller::ChangeBounds(const TRect& bounds) {
  TView::ChangeBounds(bounds);
  SetLimit(Limit.x, Limit.y);
}

void TScroller::ShowScrollBar(TScrollBar* bar) {
  if (!bar) return;
  if ((State & (sfActive | sfSelected)) == (sfActive | sfSelected))
    bar->Show();
  else
    bar->Hide();
}

void TScroller::SetState(uint16_t state, bool enable) {
  TView::SetState(state, enable);
  if (state & (sfActive | sfSelected)) {
    ShowScrollBar(HScrollBar);
    ShowScrollBar(VScrollBar);
  }
}

void TScroller::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.What == evMouseWheel && VScrollBar) {
    ScrollTo(Delta.x, Delta.y + 3 * (event.Mouse.Wheel < 0 ? -1 : 1));
    ClearEvent(event);
    return;
  }
  // The null test matters because a missing bar would equal an empty InfoPtr.
  if (event.What == evBroadcast && event.Message.Command == cmScrollBarChanged &&
      (event.Message.InfoPtr == HScrollBar || event.Message.InfoPtr == VScrollBar) &&
      event.Message.InfoPtr != nullptr)
    ScrollDraw();
}
