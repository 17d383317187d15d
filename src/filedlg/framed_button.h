#pragma once
// The push button of every dialog: three rows, the face on the middle row inside a one-character
// frame (double lines for the default button, dots otherwise, half blocks while held down).
// A mouse press issues its command once, on release, wherever the mouse is released.
#include "platform/button.h"

class FramedButton : public TButton {
 public:
  using TButton::TButton;
  void Draw() override;
  void HandleEvent(TEvent& event) override;

  bool Down = false;
};
