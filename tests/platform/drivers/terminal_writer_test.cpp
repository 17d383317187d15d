// The cell writer, checked through a model terminal: after every flush the model must show
// what the grid holds, with the cursor where it was asked, on every kind of terminal. Bytes
// are counted only where the count is the point.
#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <string>
#include <tuple>

#include "platform/drivers/terminal_writer.h"
#include "terminal_model.h"

#undef columns
#undef lines

namespace {

// The strings of a terminal from the terminfo database, as the driver reads them.
TTermCaps FromDatabase(const char* term, bool utf8) {
  int err = 0;
  EXPECT_EQ(setupterm(term, STDOUT_FILENO, &err), OK) << term;
  int colors = tigetnum(const_cast<char*>("colors"));
  const char* setaf = tigetstr(const_cast<char*>("setaf"));
  if (setaf == nullptr || setaf == reinterpret_cast<char*>(-1)) colors = 0;
  TTermCaps caps = TTermCaps::FromTerminfo(colors > 1 ? colors : 0, utf8);
  del_curterm(cur_term);
  return caps;
}

struct Terminal {
  std::string Name;
  TTermCaps Caps;
  TModelKind Kind;
};

std::vector<Terminal> Terminals() {
  std::vector<Terminal> list;
  // The model repeats only what the writer was told the terminal repeats.
  auto add = [&](std::string name, TTermCaps caps) {
    TModelKind kind = KindOf(caps, caps.RepeatsAscii, caps.RepeatsAny);
    list.push_back({std::move(name), std::move(caps), kind});
  };
  // Told nothing beyond terminfo (no answer, or mosh): no repeat at all.
  add("xterm-256color", FromDatabase("xterm-256color", true));
  TTermCaps any = FromDatabase("xterm-256color", true);
  any.RepeatsAscii = any.RepeatsAny = true;
  add("xterm-256color, repeats any character", any);
  TTermCaps ascii = FromDatabase("xterm-256color", true);
  ascii.RepeatsAscii = true;
  add("xterm-256color, repeats ASCII (tmux 3.3)", ascii);
  TTermCaps screen = any;
  screen.Screen = true;
  add("GNU screen under TERM=xterm-256color", screen);
  add("xterm-256color, ASCII", FromDatabase("xterm-256color", false));
  add("xterm", FromDatabase("xterm", true));
  add("screen", FromDatabase("screen", true));
  add("screen-256color", FromDatabase("screen-256color", true));
  add("linux", FromDatabase("linux", true));
  add("vt100", FromDatabase("vt100", true));
  add("vt100, ASCII", FromDatabase("vt100", false));
  TTermCaps noAm = FromDatabase("xterm-256color", true);
  noAm.AutoMargin = noAm.WrapPending = false;
  add("without am", noAm);
  TTermCaps wraps = FromDatabase("xterm-256color", true);
  wraps.WrapPending = false;
  add("am without xenl", wraps);
  wraps.Rmam = wraps.Smam = "";
  add("am without xenl or rmam", wraps);
  TTermCaps noBce = FromDatabase("xterm-256color", true);
  noBce.Bce = false;
  add("without bce", noBce);
  TTermCaps mono = FromDatabase("xterm-256color", true);
  mono.Colors = 0;
  mono.Setaf = mono.Setab = "";
  add("without colours", mono);
  // NO_COLOR: the black-and-white palette's pairs kept apart by bold, underline, reverse, dim.
  TTermCaps noColor = mono;
  noColor.Colors = kNoColorShades;
  noColor.Dim = "\x1b[2m";
  add("NO_COLOR", noColor);
  TTermCaps direct = FromDatabase("xterm-256color", true);
  direct.Colors = 1 << 24;
  direct.Setaf =
      "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38:2::%p1%{65536}%/%d:%p1%{256}%/"
      "%{255}%&%d:%p1%{255}%&%d%;m";
  direct.Setab =
      "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48:2::%p1%{65536}%/%d:%p1%{256}%/"
      "%{255}%&%d:%p1%{255}%&%d%;m";
  add("direct colour", direct);
  return list;
}

// A writer and the terminal it draws on.
class Session {
 public:
  Session(const Terminal& t, int w, int h)
      : Caps(t.Caps), Kind(t.Kind), Writer(MakeWriter(t.Caps)), Model(w, h, t.Kind) {}

  // Flushes and checks the model against the grid and the cursor; returns what was sent.
  std::string Flush(const TScreenBuffer& s, int cx, int cy, TCursorShape shape) {
    std::string out;
    Writer.Flush(s, cx, cy, shape, out);
    Check(out, s, cx, cy, shape);
    return out;
  }

  std::string PlaceCursor(const TScreenBuffer& s, int cx, int cy, TCursorShape shape) {
    std::string out;
    Writer.PlaceCursor(cx, cy, shape, out);
    Check(out, s, cx, cy, shape);
    return out;
  }

  // The terminal lost what it showed (resized, or drawn on by others) and the writer is told.
  void Forget(int w, int h) {
    Model = Scrambled(Model, w, h, Kind);
    Writer.Invalidate();
  }

  TTermCaps Caps;
  TModelKind Kind;
  TTerminalWriter Writer;
  TTerminalModel Model;

 private:
  static TTerminalWriter MakeWriter(const TTermCaps& caps) {
    // The writer shows a character in UTF-8 only when the locale knows its width.
    std::string locale = setlocale(LC_CTYPE, nullptr);
    setlocale(LC_CTYPE, "C.UTF-8");
    TTerminalWriter w(caps);
    setlocale(LC_CTYPE, locale.c_str());
    return w;
  }

  void Check(const std::string& out, const TScreenBuffer& s, int cx, int cy, TCursorShape shape) {
    ASSERT_EQ(Verify(Model, Writer, Caps, out, s, cx, cy, shape), "") << Printable(out);
  }
};

void Text(TScreenBuffer& s, int x, int y, const std::string& text, uint8_t attr) {
  for (size_t i = 0; i < text.size() && s.Contains(x + static_cast<int>(i), y); ++i) {
    s.At(x + static_cast<int>(i), y) = {static_cast<uint8_t>(text[i]), attr};
  }
}

void Fill(TScreenBuffer& s, int x, int y, int w, int h, TCell c) {
  for (int j = y; j < y + h; ++j) {
    for (int i = x; i < x + w; ++i) {
      if (s.Contains(i, j)) s.At(i, j) = c;
    }
  }
}

// The console as it starts: menu bar, shaded desktop, a message box with its shadow, status
// line.
TScreenBuffer Desktop(int w, int h) {
  TScreenBuffer s(w, h);
  Fill(s, 0, 0, w, h, {0xB0, 0x71});
  Fill(s, 0, 0, w, 1, {' ', 0x70});
  Text(s, 2, 0, "\xF0  Create  Edit  Quit", 0x70);
  for (int x : {5, 13, 19}) {
    if (s.Contains(x, 0)) s.At(x, 0).Attr = 0x74;
  }
  Fill(s, 0, h - 1, w, 1, {' ', 0x70});
  Text(s, 1, h - 1, "Alt-X", 0x74);
  Text(s, 6, h - 1, " Exit  F1 Help", 0x70);
  if (w < 70 || h < 18) return s;
  const int bx = 15, by = 6, bw = 50, bh = 10;
  Fill(s, bx, by, bw, bh, {' ', 0x7F});
  Fill(s, bx + 2, by + bh, bw, 1, {0xB0, 0x08});
  Fill(s, bx + bw, by + 1, 2, bh, {0xB0, 0x08});
  for (int x = bx; x < bx + bw; ++x) s.At(x, by) = s.At(x, by + bh - 1) = {0xCD, 0x7F};
  for (int y = by; y < by + bh; ++y) s.At(bx, y) = s.At(bx + bw - 1, y) = {0xBA, 0x7F};
  s.At(bx, by) = {0xC9, 0x7F};
  s.At(bx + bw - 1, by) = {0xBB, 0x7F};
  s.At(bx, by + bh - 1) = {0xC8, 0x7F};
  s.At(bx + bw - 1, by + bh - 1) = {0xBC, 0x7F};
  Text(s, bx + 20, by, " Welcome ", 0x7F);
  Text(s, bx + 3, by + 2, "ZEMPRAL administration console", 0x70);
  Text(s, bx + 3, by + 4, "Version 1.0", 0x70);
  Text(s, bx + 20, by + 7, " OK ", 0x2F);
  s.At(bx + 24, by + 7) = {0xDC, 0x70};
  Fill(s, bx + 21, by + 8, 4, 1, {0xDF, 0x70});
  return s;
}

struct Step {
  std::function<void(TScreenBuffer&)> Change;
  int Cx = 3, Cy = 24;
  TCursorShape Shape = TCursorShape::Underline;
};

struct Scenario {
  const char* Name;
  std::vector<Step> Steps;
};

std::vector<Scenario> Scenarios() {
  auto none = [](TScreenBuffer&) {};
  return {
      {"first screen only", {}},
      {"one cell, then a typed character at the cursor",
       {{[](TScreenBuffer& s) {
           s.At(40, 12) = {'X', 0x1E};
         },
         41, 12},
        {[](TScreenBuffer& s) {
           s.At(41, 12) = {'y', 0x1E};
         },
         42, 12},
        {[](TScreenBuffer& s) {
           s.At(42, 12) = {'z', 0x1E};
         },
         43, 12},
        {[](TScreenBuffer& s) {
           s.At(42, 12) = {0xB0, 0x71};
         },
         42, 12}}},
      {"a row",
       {{[](TScreenBuffer& s) { Text(s, 0, 3, std::string(80, 'r'), 0x4E); }},
        {[](TScreenBuffer& s) { Text(s, 0, 3, "short text", 0x07); }},
        // Disabled items: dim where there are no colours.
        {[](TScreenBuffer& s) {
          Text(s, 0, 4, "disabled", 0x78);
          Text(s, 10, 4, "menu", 0x28);
        }}}},
      {"last column",
       {{[](TScreenBuffer& s) {
          for (int y = 1; y < 5; ++y) s.At(79, y) = {'L', 0x1F};
          s.At(0, 2) = {'F', 0x1F};
        }},
        {[](TScreenBuffer& s) { Text(s, 70, 8, "0123456789", 0x2E); }, 79, 8, TCursorShape::Block},
        {[](TScreenBuffer& s) {
           s.At(79, 9) = {'Q', 0x1F};
         },
         0, 10},
        {none, 79, 9}}},
      {"bottom right cell",
       {{[](TScreenBuffer& s) {
          s.At(79, 24) = {'Z', 0x4F};
        }},
        {[](TScreenBuffer& s) {
           s.At(79, 24) = {' ', 0x30};
         },
         79, 24},
        {[](TScreenBuffer& s) { Text(s, 60, 24, std::string(20, '-'), 0x30); }, 0, 0,
         TCursorShape::Hidden},
        {[](TScreenBuffer& s) {
          Fill(s, 0, 24, 80, 1, {' ', 0x17});
        }}}},
      {"colour changes",
       {{[](TScreenBuffer& s) {
          for (int x = 18; x < 65; ++x) s.At(x, 8).Attr = 0x1E;  // bright on blue
        }},
        {[](TScreenBuffer& s) {
          for (int x = 18; x < 65; ++x) s.At(x, 8).Attr = 0x17;   // bright gone
          for (int x = 18; x < 65; ++x) s.At(x, 10).Attr = 0x8F;  // bright background
          s.At(0, 5).Attr = 0x00;                                 // invisible
          s.At(1, 5).Attr = 0x01;                                 // underline in monochrome
        }},
        {[](TScreenBuffer& s) {
          Fill(s, 16, 7, 48, 8, {' ', 0x70});
        }}}},
      {"blank runs",
       {{[](TScreenBuffer& s) {
          Fill(s, 16, 7, 48, 8, {' ', 0x1F});
        }},
        {[](TScreenBuffer& s) {
          Fill(s, 30, 2, 50, 1, {' ', 0x47});
        }},
        {[](TScreenBuffer& s) {
          Fill(s, 0, 3, 80, 2, {' ', 0x07});
        }},
        {[](TScreenBuffer& s) { Text(s, 40, 3, "word", 0x07); }},
        {[](TScreenBuffer& s) {
           Fill(s, 0, 20, 80, 5, {' ', 0x70});
         },
         0, 0, TCursorShape::Hidden}}},
      {"long runs",
       {{[](TScreenBuffer& s) {
          Fill(s, 0, 2, 80, 1, {'=', 0x1F});
          Fill(s, 10, 3, 30, 1, {0xC4, 0x1F});
          Fill(s, 0, 24, 80, 1, {0xB1, 0x30});
        }},
        {[](TScreenBuffer& s) {
           Fill(s, 5, 2, 70, 1, {'=', 0x2F});
         },
         0, 0, TCursorShape::Hidden}}},
      {"cursor alone",
       {{none, 3, 24, TCursorShape::Hidden},
        {none, 10, 10, TCursorShape::Block},
        {none, 79, 24, TCursorShape::Underline},
        {none, 0, 0, TCursorShape::Underline},
        {none, 90, 0, TCursorShape::Underline}}},
  };
}

TEST(TerminalWriter, ModelShowsTheGridOnEveryTerminal) {
  for (const Terminal& t : Terminals()) {
    for (const Scenario& sc : Scenarios()) {
      SCOPED_TRACE(t.Name + ": " + sc.Name);
      Session term(t, 80, 25);
      TScreenBuffer s = Desktop(80, 25);
      term.Flush(s, 3, 24, TCursorShape::Underline);
      for (size_t i = 0; i < sc.Steps.size() && !testing::Test::HasFatalFailure(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        sc.Steps[i].Change(s);
        term.Flush(s, sc.Steps[i].Cx, sc.Steps[i].Cy, sc.Steps[i].Shape);
      }
      if (testing::Test::HasFatalFailure()) return;
    }
  }
}

TEST(TerminalWriter, WholeScreenAgainAfterInvalidateOrResize) {
  for (const Terminal& t : Terminals()) {
    SCOPED_TRACE(t.Name);
    Session term(t, 80, 25);
    TScreenBuffer s = Desktop(80, 25);
    term.Flush(s, 3, 24, TCursorShape::Underline);
    term.Forget(80, 25);
    term.Flush(s, 3, 24, TCursorShape::Underline);
    EXPECT_EQ(term.Flush(s, 3, 24, TCursorShape::Underline), "") << "then only changes again";
    for (auto [w, h] : {std::pair{81, 25}, {60, 20}, {1, 1}, {132, 50}}) {
      SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
      term.Forget(w, h);
      s = Desktop(w, h);
      term.Flush(s, w - 1, h - 1, TCursorShape::Block);
      if (testing::Test::HasFatalFailure()) return;
    }
  }
}

TEST(TerminalWriter, PlacesTheCursorAloneAndGivesTheTerminalBack) {
  for (const Terminal& t : Terminals()) {
    SCOPED_TRACE(t.Name);
    Session term(t, 80, 25);
    TScreenBuffer s = Desktop(80, 25);
    term.Flush(s, 0, 0, TCursorShape::Hidden);
    for (auto [x, y] : {std::pair{79, 3}, {0, 4}, {79, 24}, {40, 24}, {0, 0}}) {
      term.PlaceCursor(s, x, y, TCursorShape::Block);
      term.PlaceCursor(s, x, y, TCursorShape::Underline);
    }
    std::string out;
    term.Writer.Reset(out);
    ASSERT_TRUE(term.Model.Feed(out)) << term.Model.Error();
    EXPECT_EQ(term.Model.Pen, TTermStyle{}) << "normal attributes when we leave";
    EXPECT_TRUE(term.Model.Visible);
    EXPECT_FALSE(term.Model.VeryVisible);
  }
}

// The byte counts that matter to someone on a slow line.
TEST(TerminalWriter, SendsFewBytes) {
  // A terminal seen to repeat ASCII characters (tmux 3.3; xterm repeats more).
  const Terminal xterm = Terminals()[2];
  ASSERT_TRUE(xterm.Caps.RepeatsAscii);
  Session term(xterm, 80, 25);
  TScreenBuffer s = Desktop(80, 25);
  // An input line at row 12 and a 42-column list below it, its focused entry on row 14.
  Fill(s, 20, 12, 30, 1, {' ', 0x1F});
  for (int y = 14; y < 20; ++y) {
    Text(s, 20, y, "   F000" + std::to_string(y - 14) + "    DAT        1  12-16-26  18:13 ",
         y == 14 ? 0x21 : 0x31);
  }
  term.Flush(s, 20, 12, TCursorShape::Underline);

  EXPECT_EQ(term.Flush(s, 20, 12, TCursorShape::Underline), "") << "nothing changed";
  // Typing: the first character may set the colours, each after it costs its byte.
  s.At(20, 12) = {'a', 0x1F};
  term.Flush(s, 21, 12, TCursorShape::Underline);
  for (int i = 1; i < 5; ++i) {
    s.At(20 + i, 12) = {static_cast<uint8_t>('a' + i), 0x1F};
    std::string out = term.Flush(s, 21 + i, 12, TCursorShape::Underline);
    EXPECT_GE(out.size(), 1u);
    EXPECT_LE(out.size(), 2u) << "a typed character: " << Printable(out);
  }
  s.At(24, 12) = {' ', 0x1F};
  EXPECT_LE(term.Flush(s, 24, 12, TCursorShape::Underline).size(), 3u) << "backspace";

  // The focus moves down the list (the cursor hidden there): two 42-column rows change colour.
  // The first move also leaves the input line's colours.
  for (int y = 15; y < 20; ++y) {
    for (int x = 20; x < 62; ++x) {
      s.At(x, y - 1).Attr = 0x31;
      s.At(x, y).Attr = 0x21;
    }
    std::string out = term.Flush(s, 0, 0, TCursorShape::Hidden);
    EXPECT_LE(out.size(), y == 15 ? 125u : 111u) << Printable(out);
  }
}

// What the terminal repeats and whether it is GNU screen is asked; the writer then repeats
// only what the answer showed, and erases only where they paint the current background.
TEST(TerminalWriter, AsksWhatTheTerminalRepeatsAndWhetherItIsScreen) {
  struct Case {
    const char* Name;
    bool Utf8;
    std::string Answer;  // what the terminal sends back, with keys typed meanwhile
    bool Taken;
    bool Ascii, Any, Screen;
    std::string Left;
  };
  const Case cases[] = {
      {"repeats both", true, "\x1b[2;9R", true, true, true, false, ""},
      {"repeats ASCII only (tmux 3.3)", true, "\x1b[>84;0;0c\x1b[2;5R", true, true, false, false,
       ""},
      {"repeats the shade only", true, "\x1b[2;7R", true, false, true, false, ""},
      {"repeats nothing (mosh)", true, "\x1b[>1;10;0c\x1b[2;3R", true, false, false, false, ""},
      {"shade two columns wide, ASCII repeated", true, "\x1b[2;14R", true, true, false, false, ""},
      {"GNU screen", true, "\x1b[>83;40900;0c\x1b[2;5R", true, true, false, true, ""},
      {"ASCII locale, repeats", false, "\x1b[2;7R", true, true, false, false, ""},
      {"ASCII locale, does not", false, "\x1b[2;2R", true, false, false, false, ""},
      {"keys typed before and after stay", true, "ab\x1b[A\x1b[1;2R\x1b[2;9Rc", true, true, true,
       false, "ab\x1b[A\x1b[1;2Rc"},
      {"not all there yet", true, "\x1b[>83;1", false, false, false, false, "\x1b[>83;1"},
      {"no answer at all", true, "x", false, false, false, false, "x"},
      {"no column is no report", true, "\x1b[2;R", false, false, false, false, "\x1b[2;R"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const Terminal xterm{"", FromDatabase("xterm-256color", c.Utf8), {}};
    Session term(xterm, 80, 25);
    const std::string question = term.Writer.Question();
    ASSERT_FALSE(question.empty());
    // The question drawn by terminals of every kind: the cursor tells them apart.
    const std::string drawn = question.substr(0, question.find("\x1b[>c"));
    for (const auto& [ascii, any, column] : {std::tuple{true, true, c.Utf8 ? 9 : 7},
                                             {true, false, c.Utf8 ? 5 : 7},
                                             {false, true, c.Utf8 ? 7 : 2},
                                             {false, false, c.Utf8 ? 3 : 2}}) {
      TModelKind kind = KindOf(xterm.Caps, true, true);
      TTerminalModel model(80, 25, kind);
      std::string shown = drawn;
      // A terminal that ignores a repeat: the writer's own model cannot, so drop it.
      if (!ascii) shown.replace(shown.find("-") + 1, 4, "");
      if (!any && c.Utf8) shown.replace(shown.rfind("\x1b["), 4, "");
      ASSERT_TRUE(model.Feed(shown)) << model.Error();
      EXPECT_EQ(model.Y, 1);
      EXPECT_EQ(model.X + 1, column) << ascii << any;
    }

    std::string input = c.Answer;
    EXPECT_EQ(term.Writer.TakeAnswer(input), c.Taken);
    EXPECT_EQ(input, c.Left);
    EXPECT_EQ(term.Writer.Screen(), c.Screen);
    // The first screen, on a terminal that does only what the answer showed.
    TTermCaps shown = xterm.Caps;
    shown.Screen = c.Screen;
    TScreenBuffer s = Desktop(80, 25);
    Fill(s, 16, 7, 48, 8, {' ', 0x1F});  // a blank run in colour: GNU screen cannot erase it
    std::string out;
    term.Writer.Flush(s, 0, 0, TCursorShape::Hidden, out);
    TTerminalModel after(80, 25, KindOf(shown, c.Ascii, c.Any));
    ASSERT_EQ(Verify(after, term.Writer, shown, out, s, 0, 0, TCursorShape::Hidden), "")
        << Printable(out);
    if (c.Ascii && c.Any) {
      EXPECT_LE(out.size(), 2000u) << "the whole first screen";
    }
  }

  // Nothing to ask without a cursor report; without a repeat, only who the terminal is.
  TTermCaps caps = FromDatabase("xterm-256color", true);
  caps.U7.clear();
  EXPECT_EQ(Session({"", caps, {}}, 80, 25).Writer.Question(), "");
  Session screen({"", FromDatabase("screen-256color", true), {}}, 80, 25);
  EXPECT_EQ(screen.Writer.Question(), "\x1b[2;1H\x1b[>c\x1b[6n\r\x1b[K");
}

}  // namespace
