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
  if (colors == NoColorShades) return MapNoColorAttribute(attr);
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

TTermStyle MapNoColorAttribute(uint8_t attr) {
  // Black on light gray, the paper of every dialog, is the terminal's own colours; the rest is
  // told apart from it and from its neighbours: input lines, hot letters, the focused and the
  // disabled item.
  TTermStyle s;
  if ((attr & 0x77) == 0) {
    s.Blank = true;
    return s;
  }
  const int fg = attr & 0x0F;
  const bool dimInk = fg == 0x08 || fg == 0x09;  // disabled items
  switch ((attr >> 4) & 7) {
    case 7:  // light gray: dialogs, windows, the desktop
      if (dimInk)
        s.Dim = true;
      else if (fg == 0x0E || fg == 0x07)
        s.Reverse = true;  // the default button's face, arrows; the desktop
      else
        s.Bold = fg == 0x0F;  // hot letters, active frames
      break;
    case 0:  // black: the focused button, the focused list item
      s.Reverse = true;
      s.Bold = (fg & 8) != 0;
      break;
    case 3:  // cyan: input lines and lists
      s.Underline = true;
      s.Bold = (fg & 8) != 0;
      break;
    case 2:  // green: the menu bar, pull-downs and the status line
      s.Reverse = true;
      s.Dim = dimInk;
      s.Bold = fg == 0x0F;
      break;
    default:  // blue (an input line's selection), brown, red (the error colour)
      s.Reverse = true;
      s.Bold = true;
      break;
  }
  return s;
}
