#pragma once
// TScrollBar: a vertical (width 1) or horizontal bar with arrows, a page area and a thumb.
#include <optional>

#include "platform/view.h"

enum : uint16_t { sbHorizontal = 0, sbVertical = 1, sbHandleKeyboard = 2 };
enum : int {
  sbLeftArrow = 0,
  sbRightArrow = 1,
  sbPageLeft = 2,
  sbPageRight = 3,
  sbUpArrow = 4,
  sbDownArrow = 5,
  sbPageUp = 6,
  sbPageDown = 7,
  sbIndicator = 8,
};

class TScrollBar : public TView {
 public:
  explicit TScrollBar(const TRect& bounds);
  void Draw() override;
  void HandleEvent(TEvent& event) override;
  TPalette GetPalette() const override;

  void SetParams(int aValue, int aMin, int aMax, int aPgStep, int aArStep);
  void SetRange(int aMin, int aMax) { SetParams(Value, aMin, aMax, PgStep, ArStep); }
  void SetStep(int aPgStep, int aArStep) { SetParams(Value, Min, Max, aPgStep, aArStep); }
  void SetValue(int aValue) { SetParams(aValue, Min, Max, PgStep, ArStep); }
  // Tells the owner the value changed (cmScrollBarChanged, InfoPtr = this bar).
  virtual void ScrollDraw();
  // The change a click on part (sbLeftArrow .. sbPageDown) makes to Value.
  virtual int ScrollStep(int part) const;
  // Where the thumb sits, from 1 to the bar's length - 2.
  int GetPos() const;
  int GetSize() const;
  bool Vertical() const { return Size.x == 1; }

  int Value = 0;
  int Min = 0;
  int Max = 0;
  int PgStep = 1;
  int ArStep = 1;

 private:
  // A key's move: a part's step (arrow or page), or straight to target when part is -1.
  struct KeyMove {
    int Part = -1;
    int Target = 0;
  };
  int PartAt(TPoint local) const;
  void Clicked();
  void RepeatPart(TEvent& event, int clickPart);
  void DragThumb(TEvent& event);
  std::optional<KeyMove> KeyMoveOf(uint16_t key) const;
  int trackPos_ = -1;  // the thumb while it is dragged, else -1
};
