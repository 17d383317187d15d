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

TEST(Cp437, UpperCaseCoversTheAccentedCapitalsCp437Holds) {
  EXPECT_EQ(DosUpper("client7.id"), "CLIENT7.ID");
  EXPECT_EQ(DosUpper("caf\x82 \x84 \xa4 \xa0"), "CAF\x90 \x8e \xa5 \xa0");  // á has no capital
}
