/*
 * Runs tables of short strings through the name predicates, the in-place upper-casing and the
 * message box layout, and compares each answer with a fixed expectation. The name tests build on
 * one another: IsValidName sets the character rule, and the file name and ID checks narrow it by
 * device names and length. Layout is tested as plain arithmetic on text, with no screen or dialog
 * set up.
 */
#include <gtest/gtest.h>

#include "definitions/name_rules.h"
#include "dialogs/message_box.h"
#include "dialogs/prompts.h"

namespace {

TEST(NameRules, IsValidName) {
  // The rejected single characters sit at the range edges: ':' follows '9', '@' precedes 'A' and
  // '[' follows 'Z'. The empty name passes here, so a caller that needs a name must test for
  // emptiness itself.
  const std::pair<const char*, bool> cases[] = {
      {"0", true},  {"A0B9", true}, {"", true},   {"a1", false}, {"AB C", false}, {"A-1", false},
      {"@", false}, {":", false},   {"[", false}, {"Z9", true},  {"\x80", false}};
  for (auto [name, valid] : cases) EXPECT_EQ(IsValidName(name), valid) << '"' << name << '"';
}

// Under DOS a file named after a device is the device: such names fail where a file gets them.
TEST(NameRules, DeviceNamesAreNoFileNames) {
  const std::pair<const char*, bool> cases[] = {
      {"CON", true},   {"PRN", true},   {"AUX", true},  {"NUL", true},   {"COM1", true},
      {"COM9", true},  {"LPT1", true},  {"LPT9", true}, {"COM0", false}, {"LPT10", false},
      {"CONS", false}, {"NULL", false}, {"CO", false},  {"", false},     {"con", false}};
  for (auto [name, device] : cases) {
    EXPECT_EQ(IsDeviceName(name), device) << name;
    // Lower-case "con" fails the character rule and skips this block. The empty name enters it: it
    // passes as a file name but fails as an ID, hence the extra test of *name.
    if (IsValidName(name)) {
      EXPECT_EQ(IsValidFileName(name), !device) << name;
      EXPECT_EQ(IsValidId(name), !device && *name) << name;
    }
  }
  EXPECT_TRUE(IsValidName("CON")) << "a password may be CON";
}

// An ID, and a DLOAD name by the same rule: 1 to 8 digits and capitals, no device name.
TEST(NameRules, AnIdIsOneToEightCharactersAndNoDevice) {
  const std::pair<const char*, bool> cases[] = {
      {"A", true},        {"CLIENT78", true}, {"CLIENT789", false}, {"", false},
      {"client7", false}, {"COM1", false},    {"COM10", true},      {"A B", false}};
  for (auto [name, valid] : cases) {
    EXPECT_EQ(IsValidId(name), valid) << '"' << name << '"';
    EXPECT_EQ(IsValidDloadName(name), valid) << '"' << name << '"';
  }
}

TEST(NameRules, ControlCharactersAreBytesBelow32And127) {
  EXPECT_FALSE(HoldsControlCharacters(""));
  // Bytes from 0x80 up are negative where char is signed, so a plain signed "below 32" test would
  // wrongly catch them.
  EXPECT_FALSE(HoldsControlCharacters(" ~\x80\xFB\xFF"));
  for (char c : {'\0', '\x03', '\t', '\x1F', '\x7F'})
    EXPECT_TRUE(HoldsControlCharacters(std::string("A") + c + "B")) << int(c);
}

// '{' comes directly after 'z', so it would expose a range check that runs one too far.
TEST(NameRules, UpperCaseInPlaceTouchesOnlyLetters) {
  std::string s = "a1b-z~\x81\xE1{";
  UpperCaseInPlace(s);
  EXPECT_EQ(s, "A1B-Z~\x81\xE1{");
  std::string a1 = "a1";
  UpperCaseInPlace(a1);
  EXPECT_TRUE(IsValidName(a1));
}

TEST(MessageLayoutRule, SizesFromTheText) {
  // Width is the longest line, at least minWidth, rounded up to even, plus 4; height is the number
  // of lines plus extra. In the first case the longest line has 17 characters, giving 18 + 4 = 22,
  // and 4 lines + 7 = 11.
  struct Case {
    const char* text;
    int minWidth, extra, width, height;
  } cases[] = {
      {" Invalid User ID \r it must contain \r A-Z, 1-9 and\r no spaces", 10, 7, 22, 11},
      {" Do you want to save\r this definition ?", 26, 7, 30, 9},
      {"", 10, 7, 14, 8},
      {"Cannot open Help File!", 10, 7, 26, 8},
      {"123456789012345678901234567", 26, 7, 32, 8},  // 27 rounded up to 28
      {"ab\r", 10, 7, 14, 9},                         // a final CR adds an empty line
      {"Please enter the ID\r1-8 characters\rof A-Z, 1-9 & no spaces", 26, 10, 30, 13},
      {"1234567890123456789012345678901234567890", 26, 10, 44, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    MessageLayoutResult r = MessageLayout(c.text, c.minWidth, c.extra);
    EXPECT_EQ(r.Width, c.width);
    EXPECT_EQ(r.Height, c.height);
  }
}

TEST(MessageLayoutRule, EveryLineGetsACentringMarkAndTheTextIsCut) {
  // The literal is split because a hex escape would otherwise swallow the following 'a' or 'b' as
  // a further digit.
  EXPECT_EQ(MessageLayout("a\rb\r", 0, 0).DisplayText,
            "\x03"
            "a\r\x03"
            "b\r\x03");
  EXPECT_EQ(MessageLayout(std::string(300, 'x'), 0, 0).DisplayText.size(), 255u);
}

}  // namespace
