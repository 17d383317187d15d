#pragma once
// TScroller: a view onto a larger area, scrolled by its scroll bars.
#include "platform/view.h"

class TScrollBar;

class TScroller : public TView {
 public:
  TScroller(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar);
  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t state, bool enable) override;
  void ChangeBounds(const TRect& bounds) override;
  TPalette GetPalette() const override;
  // Takes Delta from the scroll bars and redraws when it changed.
  virtual void ScrollDraw();
  // Moves the scroll bars, and with them Delta, to (x, y).
  void ScrollTo(int x, int y);
  // The size of the whole area; the bars' ranges follow it.
  void SetLimit(int x, int y);

  TScrollBar* HScrollBar;
  TScrollBar* VScrollBar;
  TPoint Delta;
  TPoint Limit;

 private:
  void ShowScrollBar(TScrollBar* bar);
};
