#include "platform/drivers/colors.h"

int PcToAnsiColor(int pc) {
  static constexpr int8_t ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return ansi[pc & 7] + (pc & 8);
}

int PcTo256Color(int pc) {
  // 0xAA -> 175 and 0x55 -> 95 in the colour cube; the grays from the gray ramp.
  static constexpr int16_t xterm[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                                        240, 63, 83, 87, 203, 207, 227, 231};
  return xterm[pc & 15];
}

TTermStyle MapAttribute(uint8_t attr, int colors) {
  const int fg = attr & 0x0F;
  const int bg = attr >> 4;  // bit 3 here is the bright background
  TTermStyle s;
  if (colors >= 256) {
    s.Fg = static_cast<int16_t>(PcTo256Color(fg));
    s.Bg = static_cast<int16_t>(PcTo256Color(bg));
  } else if (colors >= 16) {
    s.Fg = static_cast<int16_t>(PcToAnsiColor(fg));
    s.Bg = static_cast<int16_t>(PcToAnsiColor(bg));
  } else if (colors >= 8) {
    s.Fg = static_cast<int16_t>(PcToAnsiColor(fg & 7));
    s.Bg = static_cast<int16_t>(PcToAnsiColor(bg & 7));
    s.Bold = (fg & 8) != 0;
  } else {
    // As a monochrome adapter shows them: 00 08 80 88 invisible, a light background reverse,
    // foreground 1 on black underlined, the intensity bit bold.
    if ((attr & 0x77) == 0) {
      s.Blank = true;
      return s;
    }
    s.Reverse = (bg & 7) != 0;
    s.Underline = !s.Reverse && (fg & 7) == 1;
    s.Bold = (fg & 8) != 0;
  }
  return s;
}
