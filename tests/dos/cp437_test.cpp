#include "dos/cp437.h"

#include <gtest/gtest.h>

using namespace dos;

TEST(Cp437, EveryCodeSurvivesTheRoundTripThroughUtf8) {
  for (int c = 0; c < 256; ++c) {
    std::string one(1, char(c));
    EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(one)), one) << "code " << c;
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(uint8_t(c))), c) << "code " << c;
  }
}

TEST(Cp437, GraphicSymbolsAndLineDrawing) {
  struct Case {
    uint8_t code;
    const char* utf8;
  } cases[] = {
      {0x01, "☺"}, {0x03, "♥"}, {0x10, "►"}, {0x1F, "▼"}, {0x7F, "⌂"},
      {0x80, "Ç"}, {0x9A, "Ü"}, {0xB0, "░"}, {0xC4, "─"}, {0xC9, "╔"},
      {0xDB, "█"}, {0xE1, "ß"}, {0xFB, "√"}, {0xFE, "■"}, {'A', "A"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp437ToUtf8(std::string(1, char(c.code))), c.utf8) << int(c.code);
  }
  EXPECT_EQ(UnicodeToCp437(U'β'), 0xE1);   // a common look-alike of the sharp s
  EXPECT_EQ(UnicodeToCp437(U'\n'), '\n');  // control codes are themselves, as in UTF-8 text
  EXPECT_EQ(UnicodeToCp437(U'☺'), 0x01);
}

TEST(Cp437, WhatCp437LacksBecomesTheUnknownCharacter) {
  EXPECT_EQ(UnicodeToCp437(U'€'), -1);
  EXPECT_EQ(Utf8ToCp437("a€b😀c"), "a?b?c");
  EXPECT_EQ(Utf8ToCp437("x\xffy", '#'), "x#y");
  // A cut-off sequence, an overlong form and a surrogate are not UTF-8: one mark per byte.
  EXPECT_EQ(Utf8ToCp437("\xc3"), "?");
  EXPECT_EQ(Utf8ToCp437("\xc0\xaf"), "??");
  EXPECT_EQ(Utf8ToCp437("\xed\xa0\x80"), "???");
  EXPECT_EQ(Utf8ToCp437("caf\xc3\xa9"), "caf\x82");
}

TEST(Cp437, Utf8OneCharacterAtATime) {
  struct Case {
    std::string bytes;
    int length;  // 0: more bytes may finish it; -1: no UTF-8
    char32_t u;
  } cases[] = {
      {"", 0, 0},
      {"A", 1, U'A'},
      {"\xc3\xa9x", 2, U'\u00e9'},
      {"\xe2\x94\x80", 3, U'\u2500'},
      {"\xf0\x9f\x98\x80", 4, U'\U0001F600'},
      {"\xc3", 0, 0},
      {"\xe2\x94", 0, 0},
      {"\xe2"
       "A",
       -1, 0},                      // broken off: known before the end
      {"\x80", -1, 0},              // a continuation byte first
      {"\xc0\xaf", -1, 0},          // overlong
      {"\xed\xa0\x80", -1, 0},      // a surrogate
      {"\xf4\x90\x80\x80", -1, 0},  // past U+10FFFF
  };
  for (const auto& c : cases) {
    char32_t u = 0;
    EXPECT_EQ(DecodeUtf8(c.bytes, u), c.length) << testing::PrintToString(c.bytes);
    if (c.length > 0) {
      EXPECT_EQ(u, c.u) << testing::PrintToString(c.bytes);
      std::string again;
      AppendUtf8(again, u);
      EXPECT_EQ(again, c.bytes.substr(0, size_t(c.length)));
    }
  }
}

TEST(Cp437, UpperCaseCoversTheAccentedCapitalsCp437Holds) {
  EXPECT_EQ(DosUpper("client7.id"), "CLIENT7.ID");
  EXPECT_EQ(DosUpper("caf\x82 \x84 \xa4 \xa0"), "CAF\x90 \x8e \xa5 \xa0");  // á has no capital
}
