#pragma once
// What the framework needs of a terminal: raw input in, a cell grid out.
// The terminal driver talks to a real terminal; the memory driver runs scripts for tests.
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "platform/drivers/screen_buffer.h"

// One piece of raw input, before the framework turns it into events (double clicks,
// auto-repeat and the like are the framework's business, not the driver's).
struct TRawInput {
  enum Kind : uint8_t { None, Key, Mouse, Wheel, Resize, Terminate };
  Kind What = None;
  uint16_t KeyCode = 0;  // Key: scan code * 0x100 + CP437 character (kbAltX 0x2D00, 'a' 0x1E61)
  int16_t X = 0;         // Mouse, Wheel: screen cell
  int16_t Y = 0;
  uint8_t Buttons = 0;    // Mouse: buttons held after this report: 1 left, 2 right, 4 middle
  int8_t WheelDelta = 0;  // Wheel: -1 up, +1 down
  int Signal = 0;         // Terminate: the signal that asked us to end
};

enum class TCursorShape : uint8_t { Hidden, Underline, Block };

class TDriver {
 public:
  virtual ~TDriver() = default;
  virtual int Columns() const = 0;
  virtual int Rows() const = 0;
  // 0 or 1: no colours; 8, 16, 256...: the terminal's colours.
  virtual int Colors() const = 0;
  // Waits up to timeoutMs (-1: no limit, 0: just look) for input; false when none came.
  // Waiting must not use the CPU.
  virtual bool ReadInput(TRawInput& input, int timeoutMs) = 0;
  // Shows the grid; sends only what changed since the last flush.
  virtual void Flush(const TScreenBuffer& screen) = 0;
  virtual void SetCursor(int x, int y, TCursorShape shape) = 0;
  // Monotonic milliseconds, for double clicks and mouse auto-repeat.
  virtual uint64_t NowMs() const = 0;
  // Leaves the terminal as it was found; safe to call twice.
  virtual void Restore() = 0;
};

// Thrown out of ReadInput when the terminal can no longer be waited on; what() says why.
struct TDriverFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The terminal driver on standard input and output. Returns null (and says nothing) when
// standard input or output is not a terminal.
std::unique_ptr<TDriver> CreateTerminalDriver();

// Ends the program by `signal` with the signal's default action, so that the shell sees the
// usual status; call after Restore. Returns only for a signal whose default is to go on.
void RaiseWithDefaultAction(int signal);
