/*
 * Plays queued input steps against a simulated clock and keeps a copy of the last flushed screen
 * for inspection. The builder calls append steps to one queue, which ReadInput consumes from the
 * front. Time moves only inside ReadInput, by step delays and timeouts, so no real waiting
 * happens. Flush replaces the stored screen, which Row, Text and Find then read.
 */
#include "platform/drivers/memory_driver.h"

#include "platform/drivers/events.h"

TMemoryDriver::TMemoryDriver(int columns, int rows, int colors)
    : columns_(columns), rows_(rows), colors_(colors), screen_(columns, rows) {}

TMemoryDriver& TMemoryDriver::Add(Step s) {
  script_.push_back(std::move(s));
  return *this;
}

TMemoryDriver::Step TMemoryDriver::MouseStep(int x, int y, uint8_t buttons, int delayMs) {
  Step s;
  s.Input.What = TRawInput::Mouse;
  s.Input.X = static_cast<int16_t>(x);
  s.Input.Y = static_cast<int16_t>(y);
  s.Input.Buttons = buttons;
  s.DelayMs = delayMs;
  return s;
}

TMemoryDriver& TMemoryDriver::Key(uint16_t keyCode) {
  Step s;
  s.Input.What = TRawInput::Key;
  s.Input.KeyCode = keyCode;
  return Add(s);
}

TMemoryDriver& TMemoryDriver::Type(std::string_view cp437) {
  // The cast to uint8_t stops a signed char above 127 from sign-extending over the scan code in
  // the high byte.
  for (char c : cp437) Key(static_cast<uint16_t>(ScanCodeOf(c) << 8 | static_cast<uint8_t>(c)));
  return *this;
}

TMemoryDriver& TMemoryDriver::Press(int x, int y, uint8_t buttons) {
  return Add(MouseStep(x, y, buttons, 600));
}

TMemoryDriver& TMemoryDriver::Move(int x, int y, uint8_t buttons) {
  return Add(MouseStep(x, y, buttons));
}

TMemoryDriver& TMemoryDriver::Release(int x, int y) {
  return Move(x, y, 0);
}

TMemoryDriver& TMemoryDriver::Click(int x, int y, uint8_t buttons) {
  Press(x, y, buttons);
  return Release(x, y);
}

TMemoryDriver& TMemoryDriver::DoubleClick(int x, int y) {
  Click(x, y);
  // Bypasses Press, whose 600 ms delay would separate the clicks; the second press comes 100 ms
  // after the first release.
  Add(MouseStep(x, y, 1, 100));
  return Release(x, y);
}

TMemoryDriver& TMemoryDriver::Wheel(int x, int y, int direction) {
  Step s;
  s.Input.What = TRawInput::Wheel;
  s.Input.X = static_cast<int16_t>(x);
  s.Input.Y = static_cast<int16_t>(y);
  s.Input.WheelDelta = static_cast<int8_t>(direction < 0 ? -1 : 1);
  return Add(s);
}

TMemoryDriver& TMemoryDriver::Resize(int columns, int rows) {
  Step s;
  s.Input.What = TRawInput::Resize;
  s.NewColumns = columns;
  s.NewRows = rows;
  return Add(s);
}

TMemoryDriver& TMemoryDriver::Wait(int ms) {
  Step s;
  s.DelayMs = ms;
  return Add(s);
}

TMemoryDriver& TMemoryDriver::Terminate(int signal) {
  Step s;
  s.Input.What = TRawInput::Terminate;
  s.Input.Signal = signal;
  return Add(s);
}

TMemoryDriver& TMemoryDriver::Then(std::function<void()> f) {
  Step s;
  s.Action = std::move(f);
  return Add(s);
}

bool TMemoryDriver::ReadInput(TRawInput& input, int timeoutMs) {
  for (;;) {
    if (script_.empty()) {
      // An endless wait fails at once, while timed polls get 100000 tries in a row; taking any
      // step resets the count.
      if (timeoutMs < 0 || ++idlePolls_ > 100000) throw ScriptExhausted();
      now_ += static_cast<uint64_t>(timeoutMs);
      return false;
    }
    Step& s = script_.front();
    if (s.DelayMs > 0) {
      // A delay may span several calls: 600 ms polled with a 250 ms timeout leaves 350, then 100,
      // and the third call delivers the step.
      if (timeoutMs >= 0 && s.DelayMs > timeoutMs) {
        s.DelayMs -= timeoutMs;
        now_ += static_cast<uint64_t>(timeoutMs);
        return false;
      }
      now_ += static_cast<uint64_t>(s.DelayMs);
      s.DelayMs = 0;
    }
    idlePolls_ = 0;
    // The step leaves the queue before its action runs, so the action can add steps or read input
    // without meeting itself again.
    Step step = std::move(script_.front());
    script_.pop_front();
    if (step.Action) {
      step.Action();
      continue;
    }
    if (step.Input.What == TRawInput::None) continue;  // a pure wait
    if (step.Input.What == TRawInput::Resize) {
      // The reported size changes only on delivery of the event; screen_ keeps its old size until
      // the next Flush.
      columns_ = step.NewColumns;
      rows_ = step.NewRows;
    }
    input = step.Input;
    return true;
  }
}

void TMemoryDriver::Flush(const TScreenBuffer& screen) {
  screen_ = screen;
  ++flushes_;
}

void TMemoryDriver::SetCursor(int x, int y, TCursorShape shape) {
  cursor_ = {x, y};
  cursorShape_ = shape;
}

std::string TMemoryDriver::Row(int y) const {
  std::string s;
  if (y < 0 || y >= screen_.Height) return s;
  for (int x = 0; x < screen_.Width; ++x) s += static_cast<char>(screen_.At(x, y).Char);
  return s;
}

std::string TMemoryDriver::Text() const {
  std::string s;
  for (int y = 0; y < screen_.Height; ++y) s += Row(y) + "\n";
  return s;
}

TPoint TMemoryDriver::Find(std::string_view cp437) const {
  for (int y = 0; y < screen_.Height; ++y) {
    auto p = Row(y).find(cp437);
    // Row gives one byte per cell, so the byte offset is the column; text that wraps across rows
    // is not found.
    if (p != std::string::npos) return {static_cast<int>(p), y};
  }
  return {-1, -1};
}
