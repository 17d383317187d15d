#pragma once
// TInputLine: a one-row text editor for up to MaxLen characters.
#include <string>

#include "platform/view.h"

class TInputLine : public TView {
 public:
  TInputLine(const TRect& bounds, int maxLen);
  void Draw() override;
  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t state, bool enable) override;
  TPalette GetPalette() const override;
  // The record is a length byte followed by MaxLen characters (at most 255 are kept).
  size_t DataSize() override;
  void GetData(void* rec) override;
  void SetData(const void* rec) override;
  // Selects all of the text (or nothing) with the cursor at the start.
  void SelectAll(bool enable);

  std::string Data;
  int MaxLen;
  int CurPos = 0;
  int FirstPos = 0;
  int SelStart = 0;
  int SelEnd = 0;

 private:
  bool CanScroll(int delta) const;
  int MousePos(const TEvent& event) const;
  int MouseDelta(const TEvent& event) const;
  void DeleteSelect();
  void KeepCursorInView();
  void KeepCursorOnText();
};
