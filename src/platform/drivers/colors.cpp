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

namespace {

// Foregrounds that xterm's default colours show too faint on their background (under 3:1), and
// what shows them instead: an ANSI colour for 16 and 8 colours (8: bright as bold; -1 keeps
// it) and one of the 256, where white can only get a darker background. Each keeps its look as
// far as it can: disabled text dark gray, a hot letter dark red, an icon dark green.
struct TFaintPair {
  uint8_t Fg = 0, Bg = 0;  // PC colours
  int8_t Ansi = -1;
  int16_t Xterm256 = -1;
  int16_t Xterm256Bg = -1;  // -1: the background's own
};
constexpr TFaintPair kFaintPairs[] = {
    {0x6, 0x7, 8, 239},        // brown on light gray: disabled menu and status items, buttons
    {0x6, 0x2, 4, 238},        // brown on green: the highlighted disabled menu item
    {0x4, 0x2, 4, 88},         // red on green: the highlighted menu item's hot letter
    {0x5, 0x7, -1, 90},        // magenta on light gray: the help window's passive frame
    {0x2, 0x7, 8, 22},         // green on light gray: the close box, history sides
    {0x5, 0x3, 4, 90},         // magenta on cyan: a cluster's hot letter
    {0xF, 0x3, 4, 18},         // white on cyan
    {0xF, 0xC, -1, 231, 196},  // white on light red: the error colour (help reference selected)
};

const TFaintPair* FaintPair(int fg, int bg) {
  for (const TFaintPair& p : kFaintPairs)
    if (p.Fg == fg && p.Bg == bg) return &p;
  return nullptr;
}

}  // namespace

TTermStyle MapAttribute(uint8_t attr, int colors) {
  if (colors == kNoColorShades) return MapNoColorAttribute(attr);
  const int fg = attr & 0x0F;
  const int bg = attr >> 4;  // bit 3 here is the bright background
  TTermStyle s;
  if (colors >= 256) {
    const TFaintPair* faint = FaintPair(fg, bg);
    s.Fg = static_cast<int16_t>(faint ? faint->Xterm256 : PcTo256Color(fg));
    s.Bg = static_cast<int16_t>(faint && faint->Xterm256Bg >= 0 ? faint->Xterm256Bg
                                                                : PcTo256Color(bg));
  } else if (colors >= 16) {
    const TFaintPair* faint = FaintPair(fg, bg);
    s.Fg = static_cast<int16_t>(faint && faint->Ansi >= 0 ? faint->Ansi : PcToAnsiColor(fg));
    s.Bg = static_cast<int16_t>(PcToAnsiColor(bg));
  } else if (colors >= 8) {
    const TFaintPair* faint = FaintPair(fg, bg & 7);
    const int ansi = faint && faint->Ansi >= 0 ? faint->Ansi : PcToAnsiColor(fg);
    s.Fg = static_cast<int16_t>(ansi & 7);
    s.Bg = static_cast<int16_t>(PcToAnsiColor(bg & 7));
    s.Bold = ansi >= 8;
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
