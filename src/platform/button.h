#pragma once
// TButton: a push button with a shadow; presses post (or broadcast) its command.
#include <string>

#include "platform/view.h"

enum : uint8_t { bfNormal = 0x00, bfDefault = 0x01, bfLeftJust = 0x02, bfBroadcast = 0x04 };

class TButton : public TView {
 public:
  TButton(const TRect& bounds, std::string title, uint16_t command, uint8_t flags);
  void Draw() override;
  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t state, bool enable) override;
  TPalette GetPalette() const override;
  // Broadcasts cmRecordHistory to the owner, then posts the command (or broadcasts it with
  // bfBroadcast), with InfoPtr = this button.
  virtual void Press();
  void MakeDefault(bool enable);

  std::string Title;
  uint16_t Command;
  uint8_t Flags;
  bool AmDefault;

 protected:
  // Draws the face, up or pressed, over the view's current Origin and Size; a derived view
  // may move or shrink those for the call to draw the face elsewhere inside itself.
  void DrawState(bool down);

 private:
  bool tracking_down_ = false;  // the mouse is held inside: drawn pressed
};
