/*
 * Runs all 256 PC character codes through the ASCII and Unicode conversions, checking that no
 * result is a control character and that chosen codes give the expected glyph.
 */
#include <gtest/gtest.h>

#include "platform/drivers/terminal_glyphs.h"

namespace {

TEST(TerminalGlyphs, AsciiFallbackIsPlainPrintableAscii) {
  for (int c = 0; c < 256; ++c) {
    char g = GlyphAscii(static_cast<uint8_t>(c));
    EXPECT_GE(g, 0x20) << "code " << c;
    EXPECT_LT(g, 0x7F) << "code " << c;
  }
  struct {
    uint8_t Code;
    char Want;
  } const cases[] = {
      {'A', 'A'},  {'~', '~'},  {0xC4, '-'}, {0xCD, '-'}, {0xB3, '|'}, {0xBA, '|'}, {0xDA, '+'},
      {0xBC, '+'}, {0xC5, '+'}, {0xDB, '#'}, {0xB0, '#'}, {0xB1, ':'}, {0xB2, '#'}, {0xFE, '#'},
      {0x10, '>'}, {0x1F, 'v'}, {0x82, 'e'}, {0x00, ' '}, {0xFF, ' '},
  };
  for (const auto& c : cases) EXPECT_EQ(GlyphAscii(c.Code), c.Want) << "code " << int(c.Code);
  // A scroll bar's thumb must show on its track, which has the same colours.
  EXPECT_NE(GlyphAscii(0xFE), GlyphAscii(0xB1));
}

TEST(TerminalGlyphs, UnicodeNeverAControlCharacter) {
  for (int c = 0; c < 256; ++c) {
    char32_t u = GlyphUnicode(static_cast<uint8_t>(c));
    // The range from 0x80 to 0x9F is excluded too, because it holds the C1 controls, which a
    // terminal may act on instead of showing.
    EXPECT_TRUE(u >= 0x20 && u != 0x7F && !(u >= 0x80 && u < 0xA0)) << "code " << c;
  }
  EXPECT_EQ(GlyphUnicode(0xC4), U'\u2500');
  EXPECT_EQ(GlyphUnicode(0xB1), U'\u2592');
  EXPECT_EQ(GlyphUnicode(0x10), U'\u25BA');
  EXPECT_EQ(GlyphUnicode('A'), U'A');
  // Code 0 has no visible shape and must come out as a space, so that the cell is still filled.
  EXPECT_EQ(GlyphUnicode(0), U' ');
}

}  // namespace
