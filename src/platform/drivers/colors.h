#pragma once
// How the PC attribute byte (background << 4 | foreground, bit 7 bright background) is shown on
// terminals with 256, 16, 8 or no colours.
#include <cstdint>

struct TTermStyle {
  int16_t Fg = -1;  // terminal colour numbers; -1 on a terminal without colours
  int16_t Bg = -1;
  bool Bold = false;
  bool Reverse = false;
  bool Underline = false;
  bool Dim = false;
  bool Blank = false;  // an invisible attribute: draw a blank
  bool operator==(const TTermStyle&) const = default;
};

// PC colour (0-15: black, blue, green, cyan, red, magenta, brown, light gray, then the bright
// ones) to the terminal's ANSI colour number (black, red, green, yellow, blue, magenta, cyan,
// white, then bright).
int PcToAnsiColor(int pc);
// PC colour to the nearest of the 256-colour palette's fixed colours, so brown stays brown
// whatever the user's theme does to the first sixteen.
int PcTo256Color(int pc);

// colors: the terminal's colour count (0 or 1: none), or kNoColorShades. A foreground that
// xterm's default colours show too faint on its background gets another of the same look.
TTermStyle MapAttribute(uint8_t attr, int colors);

// NO_COLOR: no colours, the black-and-white palette's attributes told apart without them.
constexpr int kNoColorShades = -1;
TTermStyle MapNoColorAttribute(uint8_t attr);
