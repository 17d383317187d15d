// The bytes the writer sends to turn one grid into the next, on an xterm-like terminal.
#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <string>

#include "platform/drivers/terminal_writer.h"

namespace {

// The capabilities are filled in by hand, so the expected bytes do not depend on the terminal the
// tests run under. They are terminfo strings: %i makes coordinates count from one, so Cup for row
// 5, column 3 gives ESC[6;4H.
TTermCaps Xterm(int colors = 16) {
  TTermCaps c;
  c.Colors = colors;
  c.AutoMargin = true;
  c.WrapPending = true;
  c.Cup = "\x1b[%i%p1%d;%p2%dH";
  c.Cuf = "\x1b[%p1%dC";
  c.Cub = "\x1b[%p1%dD";
  c.Cuu = "\x1b[%p1%dA";
  c.Cud = "\x1b[%p1%dB";
  c.Cuf1 = "\x1b[C";
  c.Cub1 = "\b";
  c.Cuu1 = "\x1b[A";
  c.Cud1 = "\n";
  c.Cr = "\r";
  c.Home = "\x1b[H";
  c.Clear = "\x1b[H\x1b[2J";
  c.Sgr0 = "\x1b(B\x1b[m";
  c.Bold = "\x1b[1m";
  c.Rev = "\x1b[7m";
  c.Smul = "\x1b[4m";
  // Colours below 8 become 30 + n, those below 16 become 90 + (n - 8), and the rest use the
  // indexed form: 3 gives 33, 11 gives 93. Setab does the same from 40 and 100.
  c.Setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  c.Setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  c.Civis = "\x1b[?25l";
  c.Cnorm = "\x1b[?12l\x1b[?25h";
  c.Cvvis = "\x1b[?12;25h";
  c.Rmam = "\x1b[?7l";
  c.Smam = "\x1b[?7h";
  return c;
}

int Count(const std::string& s, const std::string& what) {
  int n = 0;
  for (size_t i = s.find(what); i != std::string::npos; i = s.find(what, i + 1)) ++n;
  return n;
}

// Writes one cell per byte and clips nothing, so the text has to fit between x and the right edge.
void Text(TScreenBuffer& s, int x, int y, const std::string& text, uint8_t attr) {
  for (size_t i = 0; i < text.size(); ++i) {
    s.At(x + static_cast<int>(i), y) = {static_cast<uint8_t>(text[i]), attr};
  }
}

// A 20x6 window, white on blue, with a list of four entries on rows 1-4 (row 1 highlighted
// black on cyan) and an input line on row 5 whose cursor is at column 3.
TScreenBuffer Window() {
  // The buffer holds cells only; the cursor's place and shape are given to Flush separately.
  TScreenBuffer s(20, 6);
  for (auto& c : s.Cells) c = {' ', 0x1F};
  Text(s, 2, 1, "Alpha     ", 0x30);
  Text(s, 2, 2, "Beta      ", 0x1F);
  Text(s, 2, 3, "Gamma     ", 0x1F);
  Text(s, 2, 4, "Delta     ", 0x1F);
  Text(s, 0, 5, "abc", 0x1F);
  return s;
}

TEST(TerminalWriter, SendsOnlyWhatTheChangeNeeds) {
  struct Case {
    const char* Name;
    // Edits the grid, cursor and shape of the first frame in place; what a case leaves alone stays
    // equal and must cost no bytes.
    std::function<void(TScreenBuffer&, int& cx, int& cy, TCursorShape& shape)> Change;
    std::string Want;
  };
  const Case cases[] = {
      {"nothing changed", [](TScreenBuffer&, int&, int&, TCursorShape&) {}, ""},
      {"typed character: the cursor is already there and moves on with it",
       [](TScreenBuffer& s, int& cx, int&, TCursorShape&) {
         s.At(3, 5) = {'d', 0x1F};
         cx = 4;
       },
       "d"},
      {"typed character after a gap: rewriting one cell beats a move",
       [](TScreenBuffer& s, int& cx, int&, TCursorShape&) {
         // Columns 3 and 4 already show blanks in the current colour, so sending them again takes
         // two bytes where ESC[2C takes four.
         s.At(5, 5) = {'x', 0x1F};
         cx = 6;
       },
       "  x"},
      {"backspace: one step back, the blank, one step back",
       [](TScreenBuffer& s, int& cx, int&, TCursorShape&) {
         s.At(2, 5) = {' ', 0x1F};
         cx = 2;
       },
       "\b \b"},
      {"highlight moves down: one colour change per row, short moves",
       [](TScreenBuffer& s, int&, int&, TCursorShape&) {
         // From row 5, column 3 the cursor goes up four rows and back one column, and Alpha is
         // drawn in the colour already set. CR and LF lead to row 2, where two unchanged blanks
         // are rewritten to reach column 2. After the colour change and Beta, the cursor returns
         // to row 5, column 3.
         Text(s, 2, 1, "Alpha     ", 0x1F);
         Text(s, 2, 2, "Beta      ", 0x30);
       },
       "\x1b[4A\bAlpha     \r\n  \x1b[30;46mBeta      \x1b[6;4H"},
      {"cursor alone: hidden, then nothing more",
       [](TScreenBuffer&, int&, int&, TCursorShape& shape) { shape = TCursorShape::Hidden; },
       "\x1b[?25l"},
      {"cursor alone: block on the row above",
       [](TScreenBuffer&, int&, int& cy, TCursorShape& shape) {
         cy = 4;
         shape = TCursorShape::Block;
       },
       "\x1b[A\x1b[?12;25h"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TTerminalWriter w(Xterm());
    TScreenBuffer s = Window();
    std::string out;
    w.Flush(s, 3, 5, TCursorShape::Underline, out);
    int cx = 3, cy = 5;
    TCursorShape shape = TCursorShape::Underline;
    c.Change(s, cx, cy, shape);
    // The first frame only sets what the writer believes is on the terminal; its bytes are dropped
    // and the second Flush alone is compared.
    out.clear();
    w.Flush(s, cx, cy, shape, out);
    EXPECT_EQ(out, c.Want) << testing::PrintToString(out);
  }
}

TEST(TerminalWriter, KeepsTheTerminalStateAcrossFlushes) {
  TTerminalWriter w(Xterm());
  TScreenBuffer s = Window();
  std::string out;
  w.Flush(s, 3, 5, TCursorShape::Underline, out);
  EXPECT_TRUE(out.starts_with("\x1b[H\x1b[2J")) << "the first frame starts from a clear screen";
  EXPECT_EQ(Count(out, "\x1b[?12l\x1b[?25h"), 1);
  EXPECT_EQ(Count(out, "\x1b(B"), 1) << "attributes reset once, never at the end";
  // Every colour change is one merged sequence.
  EXPECT_EQ(Count(out, "\x1b(B\x1b[0;97;44m"), 1);
  // Attribute 0x30 is foreground 0 on background 3. Cyan is 3 in the PC's colour order but 6 in
  // the terminal's, hence 30;46.
  EXPECT_EQ(Count(out, "\x1b[30;46m"), 1);
  EXPECT_EQ(Count(out, "\x1b[97;44m"), 1);

  // Typing three characters one flush at a time: each costs its byte alone.
  for (char ch : std::string("def")) {
    // 'd' goes to column 3, 'e' to 4 and 'f' to 5. Each flush leaves the cursor one further on,
    // just where the next character is due, so no move is needed.
    int x = 3 + (ch - 'd');
    s.At(x, 5) = {static_cast<uint8_t>(ch), 0x1F};
    out.clear();
    w.Flush(s, x + 1, 5, TCursorShape::Underline, out);
    EXPECT_EQ(out, std::string(1, ch));
  }

  // A bold foreground on 8 colours, then back: only the reset can take bold away.
  TTerminalWriter eight(Xterm(8));
  TScreenBuffer plain(4, 1);
  out.clear();
  eight.Flush(plain, 0, 0, TCursorShape::Hidden, out);
  plain.At(0, 0) = {'B', 0x0E};
  plain.At(1, 0) = {'n', 0x07};
  out.clear();
  eight.Flush(plain, 0, 0, TCursorShape::Hidden, out);
  // Foreground 14 is 8 + 6: the 8 becomes bold, and PC colour 6 is terminal colour 3, giving 1;33.
  // The black background is already set and is not sent. The reset before 'n' drops the colours
  // along with bold, so both 37 and 40 have to follow it.
  EXPECT_EQ(out, "\r\x1b[1;33mB\x1b(B\x1b[0;37;40mn") << testing::PrintToString(out);

  // Leaving: normal attributes and a visible cursor, whatever was shown.
  out.clear();
  w.Reset(out);
  EXPECT_EQ(out, "\x1b(B\x1b[m\x1b[?12l\x1b[?25h");
}

TEST(TerminalWriter, LastColumnAndBottomRightCell) {
  TScreenBuffer s(6, 3);
  for (auto& c : s.Cells) c = {'.', 0x07};
  struct Case {
    const char* Name;
    bool WrapPending;
    bool Rmam;
    std::string Want;
  };
  // With a pending wrap, CR and LF lead from R to the start of row 1. After S the LF keeps column
  // 1, so four dots are rewritten to reach T in column 5. In the last case the first frame skipped
  // the bottom right cell and left the cursor in front of it, at column 5 of row 2; two rows up is
  // exactly R's cell.
  const Case cases[] = {
      // The cursor waits on the last column: only CR (or cup) is safe from there.
      {"pending wrap", true, true, "\x1b[1;6HR\r\nS\n....T"},
      {"wraps at once: bottom right written with the margin off", false, true,
       "\x1b[1;6HR\x1b[2;1HS\n....\x1b[?7lT\x1b[?7h"},
      {"wraps at once and no way to stop it: bottom right left alone", false, false,
       "\x1b[2AR\x1b[2;1HS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TTermCaps caps = Xterm();
    caps.WrapPending = c.WrapPending;
    // The two go together: switching the margin off is of use only if it can be switched on again.
    if (!c.Rmam) caps.Rmam = caps.Smam = "";
    TTerminalWriter w(caps);
    std::string out;
    w.Flush(s, 0, 0, TCursorShape::Hidden, out);
    EXPECT_EQ(Count(out, "\x1b[?7l"), c.Rmam && !c.WrapPending ? 1 : 0);
    // Where the wrap comes at once, writing the bottom right cell would scroll the screen. Without
    // a way to turn the margin off that cell is left out, so 17 of the 6 x 3 = 18 dots are sent.
    EXPECT_EQ(Count(out, "."), c.Rmam || c.WrapPending ? 18 : 17) << testing::PrintToString(out);
    TScreenBuffer next = s;
    next.At(5, 0) = {'R', 0x07};
    next.At(0, 1) = {'S', 0x07};
    next.At(5, 2) = {'T', 0x07};
    out.clear();
    // Cursor hidden: it may stay wherever drawing left it.
    w.Flush(next, 0, 0, TCursorShape::Hidden, out);
    EXPECT_EQ(out, c.Want) << testing::PrintToString(out);
  }
}

TEST(TerminalWriter, WholeScreenAgainAfterInvalidate) {
  TTerminalWriter w(Xterm());
  TScreenBuffer s = Window();
  std::string first, out;
  w.Flush(s, 3, 5, TCursorShape::Underline, first);
  w.Invalidate();
  w.Flush(s, 3, 5, TCursorShape::Underline, out);
  EXPECT_EQ(out + "\x1b[?12l\x1b[?25h", first)
      << "cleared and drawn as the first time; the cursor shape is still known";
  out.clear();
  w.Flush(s, 3, 5, TCursorShape::Underline, out);
  EXPECT_EQ(out, "") << "then only changes again";

  TScreenBuffer bigger(22, 7);
  out.clear();
  w.Flush(bigger, 0, 0, TCursorShape::Hidden, out);
  EXPECT_TRUE(out.starts_with("\x1b[H\x1b[2J")) << "a new size is a new screen";
  // No capability string contains a space, so the count is of cells alone: all 22 x 7 = 154 are
  // sent, even the blanks on a screen just cleared.
  EXPECT_EQ(Count(out, " "), 22 * 7);
}

TEST(TerminalWriter, RepeatsLongRunsWhenTheTerminalCan) {
  TTermCaps caps = Xterm();
  // Prints the character once and asks for count - 1 repeats, so a run of 27 '=' becomes "=" and
  // ESC[26b.
  caps.Rep = "%p1%c\x1b[%p2%{1}%-%db";
  caps.Utf8 = true;
  // The writer shows a character in UTF-8 only when the locale knows its width.
  std::string locale = setlocale(LC_CTYPE, nullptr);
  ASSERT_NE(setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  TTerminalWriter w(caps);
  // The old locale is back before the glyph is asked for below, so what the constructor chose has
  // to last without it.
  setlocale(LC_CTYPE, locale.c_str());
  ASSERT_EQ(w.Glyph(0xB0), "\u2591");
  TScreenBuffer s(30, 2);
  for (auto& c : s.Cells) c = {' ', 0x1F};
  std::string out;
  w.Flush(s, 0, 0, TCursorShape::Hidden, out);
  for (int x = 0; x < 30; ++x) s.At(x, 1) = {'=', 0x1F};
  // With x and y in front, '=' fills columns 2 to 29. The repeat covers columns 2 to 28, one
  // character and 26 repeats, and column 29 gets its own.
  s.At(0, 1).Char = 'x';
  s.At(1, 1).Char = 'y';
  out.clear();
  w.Flush(s, 0, 0, TCursorShape::Hidden, out);
  // The run stops short of the last column, which is written as it is.
  EXPECT_EQ(out, "\rxy=\x1b[26b=") << testing::PrintToString(out);

  // Not a character beyond ASCII: some terminals that claim to repeat cannot.
  for (int x = 0; x < 30; ++x) s.At(x, 0) = {0xB0, 0x1F};
  out.clear();
  w.Flush(s, 0, 0, TCursorShape::Hidden, out);
  // The repeat sequence ends in 'b', while the UTF-8 bytes of the glyph are all above 0x7F, so a
  // 'b' here could only mean a repeat.
  EXPECT_EQ(out.find('b'), std::string::npos) << testing::PrintToString(out);
}

TEST(TerminalWriter, DirectColourTerminalKeepsToTheSixteenColours) {
  TTermCaps caps = Xterm(1 << 24);
  caps.Setaf =
      "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38:2::%p1%{65536}%/%d:%p1%{256}%/"
      "%{255}%&%d:%p1%{255}%&%d%;m";
  TTerminalWriter w(caps);
  TScreenBuffer s(1, 1);
  s.At(0, 0) = {'Y', 0x1E};  // yellow on blue
  std::string out;
  w.Flush(s, 0, 0, TCursorShape::Hidden, out);
  // Foreground 14 is bright plus PC colour 6, which is terminal colour 8 + 3 = 11 and so 93;
  // background 1 is terminal colour 4 and so 44. The indices stay below 16, so the direct colour
  // branch of Setaf is not taken.
  EXPECT_NE(out.find("\x1b[0;93;44mY"), std::string::npos) << testing::PrintToString(out);
}

TEST(TerminalWriter, MonochromeAttributes) {
  TTerminalWriter w(Xterm(0));
  TScreenBuffer s(8, 1);
  s.At(0, 0) = {'R', 0x70};  // light background: reverse
  s.At(1, 0) = {'U', 0x01};  // blue on black: underline
  s.At(2, 0) = {'H', 0x00};  // invisible: a blank
  s.At(3, 0) = {'B', 0x0F};  // bright: bold
  std::string out;
  w.Flush(s, 0, 0, TCursorShape::Hidden, out);
  // A reset is sent only when something has to be taken away: reverse before U, underline before
  // the blank, bold before the last four cells. Going from the plain blank to bold only adds, so
  // no reset comes first.
  EXPECT_EQ(out,
            "\x1b[H\x1b[2J\x1b(B\x1b[0;7mR\x1b(B\x1b[0;4mU\x1b(B\x1b[m \x1b[1mB\x1b(B\x1b[m"
            "    \x1b[?25l")
      << testing::PrintToString(out);
}

TEST(TerminalWriter, DimForTheDisabledWithoutColours) {
  TTermCaps caps = Xterm(0);
  caps.Colors = NoColorShades;
  caps.Dim = "\x1b[2m";
  TTerminalWriter w(caps);
  TScreenBuffer s(3, 1);
  s.At(0, 0) = {'D', 0x79};  // a disabled button: dim
  // Unlike in the test above, 0x70 is not shown in reverse with this colour setting but as plain
  // text.
  s.At(1, 0) = {'N', 0x70};  // the paper: dim ends
  s.At(2, 0) = {'D', 0x79};
  std::string out;
  w.Flush(s, 0, 0, TCursorShape::Hidden, out);
  // Ending dim takes a reset, while starting it again from plain text takes the dim sequence
  // alone.
  EXPECT_EQ(out, "\x1b[H\x1b[2J\x1b(B\x1b[0;2mD\x1b(B\x1b[mN\x1b[2mD\x1b[?25l")
      << testing::PrintToString(out);
}

}  // namespace
