#pragma once
// Turns the bytes a terminal sends into keys, mouse reports and wheel turns.
// Pure: no I/O, no clock of its own. The caller feeds bytes with the time they arrived and
// asks for inputs; an unfinished escape sequence is held until more bytes come or until
// kEscTimeoutMs have passed, after which it is read as typed (a lone ESC is the Esc key).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drivers/driver.h"

class TKeyDecoder {
 public:
  static constexpr uint64_t kEscTimeoutMs = 15;

  // utf8: the terminal sends UTF-8; otherwise bytes above 127 are Latin-1.
  explicit TKeyDecoder(bool utf8 = true) : Utf8(utf8) {}

  // The linux console and rxvt send CSI 23~ and 24~ for Shift-F1 and Shift-F2 (xterm: F11, F12).
  void SetShiftF1FromF11(bool on) { ShiftF1FromF11 = on; }
  // A sequence this terminal sends for a key (from terminfo); must begin with ESC.
  void AddSequence(std::string_view bytes, uint16_t keyCode);

  void Feed(std::string_view bytes, uint64_t nowMs);
  // Takes the next complete input; false when none is ready yet.
  bool Next(TRawInput& input, uint64_t nowMs);
  // How long the caller may wait before calling Next again although no byte came
  // (an unfinished sequence is pending): milliseconds, or -1 when nothing is pending.
  int WaitMs(uint64_t nowMs) const;
  // Buttons held according to the mouse reports so far.
  uint8_t MouseButtons() const { return Held; }

 private:
  enum class Status { Done, Incomplete, Skip };
  struct Result {
    Status What;
    size_t Used;  // bytes consumed (Done, Skip)
  };

  Result Parse(std::string_view b, bool final, TRawInput& out);
  Result ParseEsc(std::string_view b, bool final, TRawInput& out);
  Result ParseCsi(std::string_view b, bool final, TRawInput& out);
  uint16_t CsiKeyCode(char fin, const std::vector<int>& p) const;
  uint16_t NumberKeyCode(int n, unsigned mods) const;
  Result ParseSs3(std::string_view b, bool final, TRawInput& out);
  Result ParseSgrMouse(std::string_view b, bool final, TRawInput& out);
  Result ParseX10Mouse(std::string_view b, bool final, TRawInput& out);
  Result ParseUtf8(std::string_view b, bool final, TRawInput& out);
  bool MouseReport(int code, int x, int y, bool release, TRawInput& out);

  struct Sequence {
    std::string Bytes;
    uint16_t KeyCode;
  };
  bool Utf8;
  bool ShiftF1FromF11 = false;
  std::vector<Sequence> Extra;
  std::string Buffer;
  size_t Pos = 0;
  uint64_t LastByteMs = 0;
  uint8_t Held = 0;
};

// Key code of a typed CP437 character or control byte (scan code * 0x100 + character), as a PC
// keyboard gives it; 0 when no key gives it.
uint16_t KeyCodeForChar(uint8_t c);
// Key code of Alt with an ASCII character (Alt-X 0x2D00, Alt-1 0x7800); 0 when none.
uint16_t AltKeyCodeForChar(uint8_t c);
