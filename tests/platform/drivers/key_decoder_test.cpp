/*
 * Feeds raw terminal bytes to TKeyDecoder and compares the keys and mouse reports that Next hands
 * out. Time is an argument in milliseconds, so timeouts are tested without sleeping. The decoder
 * keeps unfinished bytes and held mouse buttons between calls; tests therefore use a fresh decoder
 * where cases must not affect each other, and share one where the carried state is the point. A
 * table test also checks the Alt codes in both directions.
 */
#include "platform/drivers/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/cp437.h"
#include "platform/drivers/events.h"

namespace {

// Feeds the bytes at t=0, takes what is ready at once, then what is left once every pending
// sequence has timed out; returns the key codes (mouse and wheel reports give 0).
std::vector<uint16_t> Keys(TKeyDecoder& d, const std::string& bytes) {
  std::vector<uint16_t> keys;
  d.Feed(bytes, 1000);
  TRawInput in;
  while (d.Next(in, 1000)) keys.push_back(in.KeyCode);
  while (d.Next(in, 1000 + TKeyDecoder::kEscTimeoutMs)) keys.push_back(in.KeyCode);
  // An empty list means that the bytes gave no input at all, since even a mouse report would have
  // added a 0.
  return keys;
}

// Bytes is a std::string so that a row can hold a NUL, given with an explicit length. Codes lists
// the keys of both passes in order.
struct KeyCase {
  const char* Name;
  std::string Bytes;
  std::vector<uint16_t> Codes;
};

// In a character's code the low byte is the CP437 character and the high byte the key: Z is 0x2C5A
// and Ctrl-Z 0x2C1A. Characters outside ASCII have a high byte of 0, as 0x0082 for e acute. In the
// xterm forms the second parameter is the modifier: 2 is Shift, 3 Alt, 5 Ctrl. That makes ESC
// [1;2R Shift-F3, while ESC [2;4R can only be a cursor report and is dropped.
TEST(KeyDecoder, DecodesKeysFromCommonTerminals) {
  // Some literals are split because a hex escape takes in every hex digit after it: "\x1ba" would
  // be one escape, not Esc and 'a'. In the broken inputs, the byte that breaks a sequence must not
  // be lost with it: the '(' after a lone 0xC3 and the Enter after ESC [1 are still read as keys.
  const KeyCase cases[] = {
      {"letters and space", "aZ ", {0x1E61, 0x2C5A, kbSpace}},
      {"digits and punctuation", "1!=[/", {0x0231, 0x0221, 0x0D3D, 0x1A5B, 0x352F}},
      {"enter, ctrl-enter, tab", "\r\n\t", {kbEnter, kbCtrlEnter, kbTab}},
      {"backspace both forms", std::string("\x7f\x08"), {kbBack, kbBack}},
      {"ctrl letters", "\x01\x19\x1a", {0x1E01, 0x1519, 0x2C1A}},
      {"nul is no key", std::string("\0a", 2), {0x1E61}},
      {"xterm arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {kbUp, kbDown, kbRight, kbLeft}},
      {"application arrows", "\x1bOA\x1bOD", {kbUp, kbLeft}},
      {"home end csi and ss3", "\x1b[H\x1b[F\x1bOH\x1bOF", {kbHome, kbEnd, kbHome, kbEnd}},
      {"tilde keys",
       "\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~",
       {kbHome, kbIns, kbDel, kbEnd, kbPgUp, kbPgDn}},
      {"rxvt home end", "\x1b[7~\x1b[8~", {kbHome, kbEnd}},
      {"F1-F4 vt100", "\x1bOP\x1bOQ\x1bOR\x1bOS", {kbF1, kbF2, kbF3, kbF4}},
      {"F1-F5 linux console", "\x1b[[A\x1b[[E", {kbF1, kbF5}},
      {"F1 F5-F10 tilde", "\x1b[11~\x1b[15~\x1b[17~\x1b[21~", {kbF1, kbF5, kbF6, kbF10}},
      {"shift ctrl alt F1 xterm", "\x1b[1;2P\x1b[1;5P\x1b[1;3P", {kbShiftF1, kbCtrlF1, kbAltF1}},
      {"modified F10", "\x1b[21;2~\x1b[21;5~\x1b[21;3~", {kbShiftF10, kbCtrlF10, kbAltF10}},
      {"old xterm modified F1", "\x1bO5P", {kbCtrlF1}},
      {"rxvt ctrl F1 and shift F3", "\x1b[11^\x1b[25~", {kbCtrlF1, kbShiftF3}},
      {"cursor position report is no key", "\x1b[2;4R\x1b[1;2R\x1b[R", {kbShiftF3, kbF3}},
      {"shift tab", "\x1b[Z", {kbShiftTab}},
      {"ctrl arrows xterm", "\x1b[1;5D\x1b[1;5C", {kbCtrlLeft, kbCtrlRight}},
      {"ctrl arrows rxvt", "\x1bOd\x1bOc", {kbCtrlLeft, kbCtrlRight}},
      {"ctrl home end pgup pgdn",
       "\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~",
       {kbCtrlHome, kbCtrlEnd, kbCtrlPgUp, kbCtrlPgDn}},
      {"rxvt ctrl pgup", "\x1b[5^", {kbCtrlPgUp}},
      {"shift arrows as arrows", "\x1b[1;2A\x1b[a", {kbUp, kbUp}},
      {"alt letters",
       "\x1bx\x1b"
       "a\x1bZ",
       {kbAltX, kbAltA, kbAltZ}},
      {"alt digits minus equals",
       "\x1b"
       "1\x1b"
       "9\x1b"
       "0\x1b-\x1b=",
       {kbAlt1, kbAlt9, kbAlt0, kbAltMinus, kbAltEqual}},
      {"alt space", "\x1b ", {kbAltSpace}},
      {"esc then control key", "\x1b\r", {kbEsc, kbEnter}},
      {"double esc", "\x1b\x1b", {kbEsc, kbEsc}},
      {"keypad application mode", "\x1bOM\x1bOp\x1bOy\x1bOk", {kbEnter, 0x0B30, 0x0A39, 0x0D2B}},
      {"unknown sequences skipped",
       "\x1b[99~\x1b[?1;2c"
       "a",
       {0x1E61}},
      {"broken sequence, rest read afresh", "\x1b[1\rb", {kbEnter, 0x3062}},
      {"utf-8 printable", "\xc3\xa9\xc3\x84\xe2\x94\x80", {0x0082, 0x008E, 0x00C4}},
      {"utf-8 with no cp437 form ignored",
       "\xe2\x82\xac"
       "a",
       {0x1E61}},
      {"utf-8 symbol that would be a control key", "\xe2\x98\xba", {}},
      {"invalid utf-8 skipped",
       "\xff\xc3(\xed\xa0\x80"
       "a",
       {0x0A28, 0x1E61}},
      {"esc timeout alone", "\x1b", {kbEsc}},
      {"esc bracket timed out is alt", "\x1b[", {0x1A00}},
      {"unfinished csi dropped", "\x1b[1;5", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new decoder for each row, so that bytes left over from one can't join the next.
    TKeyDecoder d;
    EXPECT_EQ(Keys(d, c.Bytes), c.Codes);
  }
}

// One keyboard table, two rules: the framework's Alt codes hold letters and the digit row's own
// characters only; a terminal's Esc before any key of the keyboard is Alt with that key.
TEST(KeyTables, AltCodes) {
  // A 0 means that the character has no Alt code under that rule. '!' shares a key with '1', so
  // after Esc it gives Alt-1, but the framework has no code for it. '[' gives 0x1A00, the code
  // that a timed-out ESC [ gives in the decoder test.
  struct Case {
    char c;
    uint16_t framework;  // GetAltCode
    uint16_t terminal;   // Esc and the character
  } cases[] = {
      {'a', kbAltA, kbAltA},
      {'Q', kbAltQ, kbAltQ},
      {'m', kbAltM, kbAltM},
      {'1', kbAlt1, kbAlt1},
      {'0', kbAlt0, kbAlt0},
      {'-', kbAltMinus, kbAltMinus},
      {'=', kbAltEqual, kbAltEqual},
      {'!', 0, kbAlt1},
      {'+', 0, kbAltEqual},
      {'[', 0, 0x1A00},
      {';', 0, 0x2700},
      {'/', 0, 0x3500},
      {' ', 0, kbAltSpace},
      {'\x01', 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetAltCode(c.c), c.framework) << c.c;
    EXPECT_EQ(AltKeyCodeForChar(static_cast<uint8_t>(c.c)), c.terminal) << c.c;
    // The way back exists only for framework codes and gives the upper-case letter: 'a' becomes
    // kbAltA, which becomes 'A'.
    if (c.framework) {
      EXPECT_EQ(GetAltChar(c.framework), dos::AsciiUpCase(c.c)) << c.c;
    }
  }
  // The framework ties Alt-Space to character 240, not to the space, which has no code in the
  // table above. The cast is needed because 240 does not fit a signed char.
  EXPECT_EQ(GetAltCode(static_cast<char>(240)), kbAltSpace);
  EXPECT_EQ(GetAltChar(kbAltSpace), static_cast<char>(240));
  EXPECT_EQ(GetAltChar(0x1A00), 0);  // Alt-[ is no character's Alt code
  EXPECT_EQ(GetAltChar(0x1E61), 0);  // a character byte: no Alt code at all
}

TEST(KeyDecoder, LinuxConsoleShiftFunctionKeysOnlyWhenAsked) {
  TKeyDecoder xterm;
  // Nothing may come out, not even the '2' or '~' as typed characters: an unwanted sequence is
  // still taken whole.
  EXPECT_EQ(Keys(xterm, "\x1b[23~\x1b[24~"), std::vector<uint16_t>{});  // F11, F12
  TKeyDecoder console;
  console.SetShiftF1FromF11(true);
  EXPECT_EQ(Keys(console, "\x1b[23~\x1b[24~"), (std::vector<uint16_t>{kbShiftF1, kbShiftF2}));
}

TEST(KeyDecoder, LatinOneBytesWhenNotUtf8) {
  // With false each byte is a Latin-1 character by itself, giving the codes that the UTF-8 forms
  // of the same letters give. Read as UTF-8, both bytes would be lead bytes waiting for more.
  TKeyDecoder d(false);
  EXPECT_EQ(Keys(d, "\xe9\xc4"), (std::vector<uint16_t>{0x0082, 0x008E}));
}

TEST(KeyDecoder, TerminfoSequencesWin) {
  TKeyDecoder d;
  // Without this entry the sequence reads as F1, so getting F10 shows that added sequences come
  // before the built-in ones.
  d.AddSequence("\x1b[11~", kbF10);  // a terminal that maps it oddly
  d.AddSequence("\x1bXYZ", kbF1);    // and one we would not know
  d.AddSequence("a", 0x1234);        // not an escape sequence: ignored
  EXPECT_EQ(Keys(d, "\x1b[11~\x1bXYZa"), (std::vector<uint16_t>{kbF10, kbF1, 0x1E61}));
  // Its prefix waits for the rest instead of reading as Alt-X.
  TRawInput in;
  // All within 2 ms, so the timeout plays no part: Next holds back only because ESC X begins a
  // known sequence.
  d.Feed("\x1bX", 0);
  EXPECT_FALSE(d.Next(in, 1));
  d.Feed("YZ", 2);
  ASSERT_TRUE(d.Next(in, 2));
  EXPECT_EQ(in.KeyCode, kbF1);
}

TEST(KeyDecoder, EscWaitsOnlyForTheTimeout) {
  TKeyDecoder d;
  TRawInput in;
  // -1 means that nothing is pending, so there is no time to wait for.
  EXPECT_EQ(d.WaitMs(0), -1);
  d.Feed("\x1b", 100);
  EXPECT_FALSE(d.Next(in, 100));
  // The wait counts from the feed at 100: 15 ms remain at once and 5 at 110. The limit is
  // inclusive, so Esc is still held at 114 and comes out at 115.
  EXPECT_EQ(d.WaitMs(100), 15);
  EXPECT_EQ(d.WaitMs(110), 5);
  EXPECT_FALSE(d.Next(in, 114));
  ASSERT_TRUE(d.Next(in, 115));
  EXPECT_EQ(in.KeyCode, kbEsc);
  EXPECT_EQ(d.WaitMs(115), -1);
}

TEST(KeyDecoder, SequencesSplitAcrossReads) {
  struct Split {
    std::string First, Second;
    TRawInput::Kind What;
    uint16_t Code;
  };
  // Cuts fall after Esc, inside the parameters, inside a UTF-8 character and inside both kinds of
  // mouse report. The mouse rows expect a key code of 0.
  const Split cases[] = {
      {"\x1b", "[A", TRawInput::Key, kbUp},          {"\x1b[", "1;5D", TRawInput::Key, kbCtrlLeft},
      {"\x1b[1;", "5D", TRawInput::Key, kbCtrlLeft}, {"\x1bO", "P", TRawInput::Key, kbF1},
      {"\x1b", "x", TRawInput::Key, kbAltX},         {"\xe2\x94", "\x80", TRawInput::Key, 0x00C4},
      {"\x1b[<0;5", ";7M", TRawInput::Mouse, 0},     {"\x1b[M", " !!", TRawInput::Mouse, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.First + c.Second);
    TKeyDecoder d;
    TRawInput in;
    d.Feed(c.First, 0);
    EXPECT_FALSE(d.Next(in, 5));
    d.Feed(c.Second, 10);  // 10 ms after the first part: still one sequence
    ASSERT_TRUE(d.Next(in, 10));
    EXPECT_EQ(in.What, c.What);
    EXPECT_EQ(in.KeyCode, c.Code);
    // Read long after the timeout, so a byte left behind would show up here as a key.
    EXPECT_FALSE(d.Next(in, 100));
  }
}

TEST(KeyDecoder, EscAfterTimeoutThenLetterIsTwoKeys) {
  TKeyDecoder d;
  TRawInput in;
  d.Feed("\x1b", 0);
  // At 20 ms the Esc has timed out and is handed out alone, so the later x is a plain letter. The
  // same bytes 10 ms apart give Alt-X in the split test above.
  ASSERT_TRUE(d.Next(in, 20));
  EXPECT_EQ(in.KeyCode, kbEsc);
  d.Feed("x", 30);
  ASSERT_TRUE(d.Next(in, 30));
  EXPECT_EQ(in.KeyCode, 0x2D78);
}

// Buttons is the set held after the report: 1 left, 2 right, 4 middle. Wheel is -1 for up and 1
// for down.
struct MouseCase {
  const char* Name;
  std::string Bytes;
  TRawInput::Kind What;
  int X, Y;
  uint8_t Buttons;
  int Wheel;
};

// SGR coordinates count from 1, so 5;7 is cell 4,6. The older form sends one byte per value,
// offset by 32 and also counted from 1: 0xFF gives column 255 - 33 = 222. Its button byte has the
// same offset: 'a' is 97 - 32 = 65, wheel down. Reports number the buttons 0 left, 1 middle, 2
// right, unlike the bits of Buttons. Adding 32 marks motion and 16 a modifier key, so 35 is motion
// with no button held.
TEST(KeyDecoder, MouseReportsTrackHeldButtons) {
  // One session: each row continues from the previous one's button state.
  const MouseCase rows[] = {
      {"sgr left press", "\x1b[<0;5;7M", TRawInput::Mouse, 4, 6, 1, 0},
      {"sgr drag", "\x1b[<32;6;7M", TRawInput::Mouse, 5, 6, 1, 0},
      {"sgr right press too", "\x1b[<2;6;7M", TRawInput::Mouse, 5, 6, 3, 0},
      {"sgr left release", "\x1b[<0;6;7m", TRawInput::Mouse, 5, 6, 2, 0},
      {"sgr right release", "\x1b[<2;6;7m", TRawInput::Mouse, 5, 6, 0, 0},
      {"sgr middle press", "\x1b[<1;1;1M", TRawInput::Mouse, 0, 0, 4, 0},
      {"motion without button clears", "\x1b[<35;2;1M", TRawInput::Mouse, 1, 0, 0, 0},
      {"sgr wheel up", "\x1b[<64;10;3M", TRawInput::Wheel, 9, 2, 0, -1},
      {"sgr wheel down", "\x1b[<65;10;3M", TRawInput::Wheel, 9, 2, 0, 1},
      {"modifier bits ignored", "\x1b[<16;3;4M", TRawInput::Mouse, 2, 3, 1, 0},
      {"x10 release", "\x1b[M#!!", TRawInput::Mouse, 0, 0, 0, 0},
      {"x10 right press", "\x1b[M\x22\x2a\x25", TRawInput::Mouse, 9, 4, 2, 0},
      {"x10 release all", "\x1b[M#\x2a\x25", TRawInput::Mouse, 9, 4, 0, 0},
      {"x10 wheel down", "\x1b[Ma!!", TRawInput::Wheel, 0, 0, 0, 1},
      {"x10 far column", "\x1b[M \xff!", TRawInput::Mouse, 222, 0, 1, 0},
      {"large sgr coordinates", "\x1b[<0;300;200M", TRawInput::Mouse, 299, 199, 1, 0},
  };
  // Shared by all rows, so their order matters: the middle press leaves 4 held, which the motion
  // row after it must clear.
  TKeyDecoder d;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Name);
    TRawInput in;
    d.Feed(r.Bytes, 0);
    // Asked at the time of the feed: a complete report must not wait for the timeout.
    ASSERT_TRUE(d.Next(in, 0));
    EXPECT_EQ(in.What, r.What);
    EXPECT_EQ(in.X, r.X);
    EXPECT_EQ(in.Y, r.Y);
    // Buttons is not compared in wheel rows.
    if (r.What == TRawInput::Mouse) {
      EXPECT_EQ(in.Buttons, r.Buttons);
    }
    EXPECT_EQ(in.WheelDelta, r.Wheel);
    EXPECT_FALSE(d.Next(in, 100));
  }
}

TEST(KeyDecoder, MalformedMouseReportsAreDropped) {
  TKeyDecoder d;
  // Horizontal wheel, zero coordinates, a missing field, then a key that must survive.
  EXPECT_EQ(Keys(d, "\x1b[<66;1;1M\x1b[<0;0;5M\x1b[<0;5M\x1b[<0;5;xa"),
            (std::vector<uint16_t>{0x2D78, 0x1E61}));
  // The report with column 0 is a left press; being dropped, it must not leave the button held.
  EXPECT_EQ(d.MouseButtons(), 0);
}

}  // namespace
