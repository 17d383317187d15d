#pragma once
// The application: screen, desktop, menu bar, status line and the event source every modal
// loop reads through.
#include <functional>
#include <memory>

#include "platform/drivers/driver.h"
#include "platform/group.h"

class TStatusLine;
class TMenuBar;
class TDeskTop;

enum : uint16_t { smBW80 = 0x0002, smCO80 = 0x0003, smMono = 0x0007, smFont8x8 = 0x0100 };
enum : uint8_t { apColor = 0, apBlackWhite = 1, apMonochrome = 2 };

// The screen the program draws on: one driver, one cell grid, the detected mode.
struct TScreen {
  static TDriver* Driver;
  static TScreenBuffer Buffer;
  // Chooses ScreenMode from the driver's colours and NO_COLOR; sets the shadow and markers.
  static void Init(TDriver* driver);
  static uint16_t DetectMode(int colors, const char* noColor);
};
extern uint16_t ScreenMode;

// Thrown out of the event loop when the terminal asks us to end (SIGTERM, SIGHUP).
struct TTerminate {
  int Signal;
};

class TBackground : public TView {
 public:
  TBackground(const TRect& bounds, char pattern);
  void Draw() override;
  TPalette GetPalette() const override { return TPalette("\x01", 1); }
  char Pattern;
};

class TDeskTop : public TGroup {
 public:
  explicit TDeskTop(const TRect& bounds);
  void HandleEvent(TEvent& event) override;
  TBackground* Background = nullptr;
};

class TProgram : public TGroup {
 public:
  struct Parts {
    std::function<TStatusLine*(TRect)> StatusLine = &TProgram::InitStatusLine;
    std::function<TMenuBar*(TRect)> MenuBar = &TProgram::InitMenuBar;
    std::function<TDeskTop*(TRect)> DeskTop = &TProgram::InitDeskTop;
  };
  TProgram();
  explicit TProgram(const Parts& parts);
  ~TProgram() override;

  void GetEvent(TEvent& event) override;
  void PutEvent(const TEvent& event) override;
  void HandleEvent(TEvent& event) override;
  TPalette GetPalette() const override;
  virtual void Idle();
  // Work done a slice at a time while no input is waiting (a long check that shows how far it
  // got): called once per turn of the event loop, which then only looks for input instead of
  // waiting for it, until the work answers false. Empty: none, and waiting uses no CPU.
  std::function<bool()> Background;
  virtual void Run();
  // p when it may run (Valid(cmValid)), else null; the caller keeps ownership either way.
  TView* ValidView(TView* p);
  // Draws the view tree into the screen buffer and shows what changed.
  void Redraw();
  // The mouse buttons held after the last mouse report read.
  uint8_t ButtonsHeld() const { return buttons_; }

  static TDeskTop* InitDeskTop(TRect r);
  static TStatusLine* InitStatusLine(TRect r);
  static TMenuBar* InitMenuBar(TRect r);

  static TProgram* Application;
  static TDeskTop* DeskTop;
  static TStatusLine* StatusLine;
  static TMenuBar* MenuBar;

 private:
  bool Translate(const TRawInput& in, TEvent& event);
  void Resize();
  void PlaceCursor();

  TEvent pending_;
  uint8_t buttons_ = 0;
  TPoint where_{-1, -1};
  uint64_t lastDownTime_ = 0;
  uint8_t lastDownButtons_ = 0;
  TPoint lastDownWhere_{-1, -1};
  bool lastDownDouble_ = false;
  uint64_t nextAuto_ = 0;
};

class TApplication : public TProgram {
 public:
  using TProgram::TProgram;
};

// Mouse timing, in ticks of 55 ms.
constexpr int DoubleDelay = 8;
constexpr int RepeatDelay = 8;
constexpr int TickMs = 55;
