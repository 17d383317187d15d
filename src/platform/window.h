/*
 * Declares a window as a group with a frame inserted as a child, which draws the border and takes
 * presses on it. Flags decide what the frame offers and which commands the window accepts; dialogs
 * narrow the flags and add modal endings.
 */
#pragma once
// Frames, windows and dialogs.
#include <string>

#include "platform/group.h"

enum : uint8_t { wfMove = 0x01, wfGrow = 0x02, wfClose = 0x04, wfZoom = 0x08 };
enum : int16_t { wnNoNumber = 0 };
enum : uint8_t { wpBlueWindow = 0, wpCyanWindow = 1, wpGrayWindow = 2 };
enum : uint8_t { dpBlueDialog = 0, dpCyanDialog = 1, dpGrayDialog = 2 };
extern TPoint MinWinSize;

class TScrollBar;

class TFrame : public TView {
 public:
  explicit TFrame(const TRect& bounds);
  void Draw() override;
  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t state, bool enable) override;
  TPalette GetPalette() const override;
};

class TWindow : public TGroup {
 public:
  TWindow(const TRect& bounds, std::string title, int16_t number);
  ~TWindow() override;

  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t state, bool enable) override;
  void SizeLimits(TPoint& min, TPoint& max) override;
  TPalette GetPalette() const override;
  virtual void Close();
  virtual void Zoom();
  virtual const std::string& GetTitle(int maxSize) const;
  virtual TFrame* InitFrame(const TRect& bounds);
  // A scroll bar on the frame: sbVertical or sbHorizontal, optionally with sbHandleKeyboard.
  TScrollBar* StandardScrollBar(uint16_t options);

  uint8_t Flags = wfMove | wfGrow | wfClose | wfZoom;
  // Bounds saved by the last Zoom to full size; the constructor's bounds until then.
  TRect ZoomRect;
  int16_t Number;
  // Values other than cyan and gray give blue. TDialog's GetPalette does not read it.
  uint8_t Palette = wpBlueWindow;
  // Null if InitFrame returns none, so users must test it.
  TFrame* Frame = nullptr;
  std::string Title;
};

class TDialog : public TWindow {
 public:
  TDialog(const TRect& bounds, std::string title);
  void HandleEvent(TEvent& event) override;
  bool Valid(uint16_t command) override;
  TPalette GetPalette() const override;
};
