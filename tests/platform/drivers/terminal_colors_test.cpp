/*
 * Checks how PC text attribute bytes turn into terminal styles for palettes of different sizes. A
 * table of attribute, palette size and wanted style is run through MapAttribute and compared field
 * by field. Two further tests check properties instead of fixed results: the sixteen PC colours
 * stay distinct after conversion, and the no-colour palette keeps neighbouring attributes apart
 * without choosing a colour number. No terminal is needed, since the mapping is called directly.
 */
#include <gtest/gtest.h>

#include "platform/drivers/colors.h"

namespace {

struct ColorCase {
  uint8_t Attr;
  int Colors;
  TTermStyle Want;
};

TTermStyle Colour(int fg, int bg, bool bold = false) {
  TTermStyle s;
  s.Fg = static_cast<int16_t>(fg);
  s.Bg = static_cast<int16_t>(bg);
  s.Bold = bold;
  return s;
}

// Leaves Fg and Bg at their defaults, so a row built with it also demands that no colour is
// chosen.
TTermStyle Mono(bool bold, bool reverse, bool underline, bool blank = false) {
  TTermStyle s;
  s.Bold = bold;
  s.Reverse = reverse;
  s.Underline = underline;
  s.Blank = blank;
  return s;
}

// The low four bits are the foreground, the high ones the background. For 0x1E at 16 colours, E is
// bright plus 6, which becomes 8 + 3 = 11, and background 1 becomes 4. At 8 colours the bright bit
// turns into bold instead, giving 3 on 4.
TEST(TerminalColors, MapsPcAttributesOntoTheTerminal) {
  const ColorCase cases[] = {
      // 16 colours: PC order (blue 1, red 4, brown 6) becomes ANSI order (red 1, blue 4, yellow 3).
      {0x1E, 16, Colour(11, 4)},
      {0x4F, 16, Colour(15, 1)},
      {0x06, 16, Colour(3, 0)},
      {0x30, 16, Colour(0, 6)},
      {0x9F, 16, Colour(15, 12)},  // bit 7: bright background
      {0x78, 88, Colour(8, 7)},
      // 8 colours: bright foreground as bold, bright background dropped.
      {0x1E, 8, Colour(3, 4, true)},
      {0x9F, 8, Colour(7, 4, true)},
      {0x08, 8, Colour(0, 0, true)},
      {0x07, 8, Colour(7, 0)},
      // 256 colours: the PC's own colours from the fixed palette.
      {0x06, 256, Colour(130, 16)},
      {0x17, 256, Colour(248, 19)},
      {0x8F, 256, Colour(231, 240)},
      {0x1E, 256, Colour(227, 19)},
      // No colours: as a monochrome adapter shows them.
      {0x07, 0, Mono(false, false, false)},
      {0x0F, 0, Mono(true, false, false)},
      {0x70, 0, Mono(false, true, false)},
      {0x7F, 1, Mono(true, true, false)},
      {0xF0, 0, Mono(false, true, false)},
      {0x01, 0, Mono(false, false, true)},
      {0x09, 0, Mono(true, false, true)},
      {0x00, 0, Mono(false, false, false, true)},
      {0x08, 0, Mono(false, false, false, true)},
      {0x88, 0, Mono(false, false, false, true)},
  };
  for (const auto& c : cases) {
    // The attribute is widened to int because a uint8_t would be streamed as a character.
    SCOPED_TRACE(testing::Message()
                 << "attr " << std::hex << int(c.Attr) << " colours " << std::dec << c.Colors);
    TTermStyle got = MapAttribute(c.Attr, c.Colors);
    EXPECT_EQ(got.Fg, c.Want.Fg);
    EXPECT_EQ(got.Bg, c.Want.Bg);
    EXPECT_EQ(got.Bold, c.Want.Bold);
    EXPECT_EQ(got.Reverse, c.Want.Reverse);
    EXPECT_EQ(got.Underline, c.Want.Underline);
    EXPECT_EQ(got.Blank, c.Want.Blank);
  }
}

TEST(TerminalColors, EveryPcColourIsDistinct) {
  for (int a = 0; a < 16; ++a) {
    // Starting at a + 1 visits each unordered pair once, 120 in total, and never compares a colour
    // with itself.
    for (int b = a + 1; b < 16; ++b) {
      EXPECT_NE(PcToAnsiColor(a), PcToAnsiColor(b)) << a << " " << b;
      EXPECT_NE(PcTo256Color(a), PcTo256Color(b)) << a << " " << b;
    }
  }
}

// NO_COLOR with the black-and-white palette: attributes the console shows side by side must
// not look alike, and no hue is sent.
TEST(TerminalColors, NoColorKeepsTheBlackAndWhitePaletteApart) {
  const struct {
    const char* Name;
    uint8_t A, B;
  } pairs[] = {
      {"input line against its dialog", 0x30, 0x70},
      {"an input line's selection against its text", 0x1B, 0x30},
      {"menu bar and status line hot letter", 0x2F, 0x2D},
      {"disabled menu or status item", 0x29, 0x2D},
      {"focused menu item against the others", 0x70, 0x2D},
      {"focused disabled menu item", 0x79, 0x70},
      {"label or button hot letter", 0x7F, 0x70},
      {"default button hot letter", 0x7F, 0x7E},
      {"focused button hot letter", 0x7F, 0x07},
      {"focused button against the others", 0x07, 0x70},
      {"disabled button against an enabled one", 0x79, 0x70},
      {"focused list item against the others", 0x07, 0x30},
      {"selected list item against the others", 0x3F, 0x30},
  };
  for (const auto& p : pairs) {
    SCOPED_TRACE(p.Name);
    const TTermStyle a = MapAttribute(p.A, kNoColorShades);
    const TTermStyle b = MapAttribute(p.B, kNoColorShades);
    EXPECT_FALSE(a == b);
    // Without this a pair could pass merely because one side is invisible.
    EXPECT_FALSE(a.Blank || b.Blank);
  }
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int attr = 0; attr < 256; ++attr) {
    const TTermStyle s = MapAttribute(static_cast<uint8_t>(attr), kNoColorShades);
    EXPECT_EQ(s.Fg, -1);
    EXPECT_EQ(s.Bg, -1);
  }
  // The dialogs' paper is the terminal's own colours; the shadow shows nothing.
  EXPECT_TRUE(MapAttribute(0x70, kNoColorShades) == TTermStyle{});
  EXPECT_TRUE(MapAttribute(0x08, kNoColorShades).Blank);
}

}  // namespace
