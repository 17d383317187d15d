#pragma once
// TLabel: a one-row caption for another view; its hot key or a click focuses that view, and it
// lights up while that view has the focus.
#include "platform/static_text.h"

class TLabel : public TStaticText {
 public:
  TLabel(const TRect& bounds, std::string text, TView* link);
  void Draw() override;
  void HandleEvent(TEvent& event) override;
  TPalette GetPalette() const override;

  TView* Link;
  bool Light = false;

 private:
  void FocusLink(TEvent& event);
};
