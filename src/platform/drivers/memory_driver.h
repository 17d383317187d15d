#pragma once
// A headless driver for tests: plays a script of input and keeps the last flushed screen.
// When the script runs out while the program waits for input, it throws ScriptExhausted,
// so a test fails loudly instead of hanging.
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drivers/driver.h"
#include "platform/drivers/objects.h"

struct ScriptExhausted : std::runtime_error {
  ScriptExhausted()
      : std::runtime_error("input script ran out while the program waited for input") {}
};

class TMemoryDriver : public TDriver {
 public:
  explicit TMemoryDriver(int columns = 80, int rows = 25, int colors = 256);

  // Script. Mouse presses wait 600 ms first, so two separate clicks never make a double click.
  TMemoryDriver& Key(uint16_t keyCode);
  TMemoryDriver& Type(std::string_view cp437);
  TMemoryDriver& Press(int x, int y, uint8_t buttons = 1);
  TMemoryDriver& Move(int x, int y, uint8_t buttons = 1);
  TMemoryDriver& Release(int x, int y);
  TMemoryDriver& Click(int x, int y, uint8_t buttons = 1);
  TMemoryDriver& DoubleClick(int x, int y);
  TMemoryDriver& Wheel(int x, int y, int direction);
  TMemoryDriver& Resize(int columns, int rows);
  TMemoryDriver& Wait(int ms);
  TMemoryDriver& Terminate(int signal);
  // Runs f when the program next waits for input (after it has drawn the screen).
  TMemoryDriver& Then(std::function<void()> f);
  bool ScriptDone() const { return script_.empty(); }

  // The screen as last flushed.
  const TScreenBuffer& Screen() const { return screen_; }
  std::string Row(int y) const;  // CP437 characters
  std::string Text() const;      // all rows, each ended by "\n"
  uint8_t AttrAt(int x, int y) const { return screen_.At(x, y).Attr; }
  uint8_t CharAt(int x, int y) const { return screen_.At(x, y).Char; }
  // Where a text first appears on screen, {-1,-1} when it does not.
  TPoint Find(std::string_view cp437) const;
  TPoint CursorPos() const { return cursor_; }
  TCursorShape CursorShape() const { return cursorShape_; }
  int Flushes() const { return flushes_; }

  int Columns() const override { return columns_; }
  int Rows() const override { return rows_; }
  int Colors() const override { return colors_; }
  bool ReadInput(TRawInput& input, int timeoutMs) override;
  void Flush(const TScreenBuffer& screen) override;
  void SetCursor(int x, int y, TCursorShape shape) override;
  uint64_t NowMs() const override { return now_; }
  void Restore() override {}

 private:
  struct Step {
    TRawInput Input;
    int DelayMs = 0;
    std::function<void()> Action;
    int NewColumns = 0;
    int NewRows = 0;
  };
  TMemoryDriver& Add(Step s);
  // A mouse report at (x, y) with these buttons held, `delayMs` after the step before.
  static Step MouseStep(int x, int y, uint8_t buttons, int delayMs = 0);

  int columns_, rows_, colors_;
  std::deque<Step> script_;
  TScreenBuffer screen_;
  TPoint cursor_{0, 0};
  TCursorShape cursorShape_ = TCursorShape::Hidden;
  uint64_t now_ = 1000000;
  int idlePolls_ = 0;
  int flushes_ = 0;
};
