/*
 * Drives TInputLine through a headless application: each test queues keys, mouse actions and Then
 * callbacks in the memory driver, and the dialog's event loop plays them back in order. Callbacks
 * look at the line or the screen between two inputs, while checks after Run see the final state.
 * The tests cover editing, scrolling, mouse selection and the data record, and the last one feeds
 * pseudo-random keys and checks that the positions stay consistent.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "framework_fixture.h"

namespace {

// Runs a dialog holding one input line (screen row 2, columns 1..width) through a script.
struct InputLineRun {
  // Declared before the dialog, so the application exists before d is built and is destroyed after
  // it.
  HeadlessApp h;
  TDialog d{TRect(0, 0, 30, 5), ""};
  TInputLine* line;
  InputLineRun(const std::string& data, int width, int maxLen) {
    line = new TInputLine(TRect(1, 1, 1 + width, 2), maxLen);
    // Set before the line is inserted, so the text is there when the focus arrives and selects all
    // of it.
    line->Data = data;
    d.Insert(line);
  }
  // Queues Esc behind everything the test has scripted, so the dialog ends with cmCancel once the
  // script has been played.
  uint16_t Run() {
    h.driver.Key(kbEsc);
    return TProgram::DeskTop->ExecView(&d);
  }
};

TEST(InputLine, Editing) {
  struct Case {
    const char* name;
    const char* data;
    int maxLen;
    std::function<void(TMemoryDriver&)> keys;
    const char* expected;
  };
  // In the WordStar row, End puts the cursor at 5, 0x13 moves it to 4 and 0x07 deletes the o
  // there. The row that overwrites at the maximum length works on a full line because replacing b
  // and c does not make it longer.
  const std::vector<Case> cases = {
      {"typing replaces the whole selection", "hello", 12, [](auto& k) { k.Type("ab"); }, "ab"},
      {"Backspace right after focusing does nothing but drops the selection", "hello", 12,
       [](auto& k) { k.Key(kbBack).Type("x"); }, "xhello"},
      {"nothing beyond the maximum length", "", 5, [](auto& k) { k.Type("abcdefg"); }, "abcde"},
      {"a full line takes nothing at its end", "abcde", 5, [](auto& k) { k.Key(kbEnd).Type("x"); },
       "abcde"},
      {"a full selected line is replaced", "abcde", 5, [](auto& k) { k.Type("x"); }, "x"},
      {"overwrite keeps the selection, replaces one character", "hello", 12,
       [](auto& k) { k.Key(kbIns).Type("J"); }, "Jello"},
      {"overwrite at the maximum length", "abcde", 5,
       [](auto& k) { k.Key(kbIns).Key(kbRight).Type("XY"); }, "aXYde"},
      {"arrows, Del and Backspace", "hello", 12,
       [](auto& k) {
         // Traced on "hello": the cursor goes 5, 4, 3, Del leaves "helo", then Home and Right put
         // it at 1, where Backspace removes the h.
         k.Key(kbEnd).Key(kbLeft).Key(kbLeft).Key(kbDel).Key(kbHome).Key(kbRight).Key(kbBack);
       },
       "elo"},
      {"Del takes the selection", "hello", 12, [](auto& k) { k.Key(kbDel); }, ""},
      {"Ctrl-Y clears", "hello", 12, [](auto& k) { k.Key(kbEnd).Key(kbCtrlY).Type("z"); }, "z"},
      {"WordStar keys", "hello", 12, [](auto& k) { k.Key(kbEnd).Key(0x13).Key(0x07); }, "hell"},
      {"bytes above 127 are typed", "", 12, [](auto& k) { k.Type("\x81\xE1"); }, "\x81\xE1"},
      {"Ctrl-Backspace is not a character", "ab", 12, [](auto& k) { k.Key(kbEnd).Key(kbCtrlBack); },
       "ab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InputLineRun r(c.data, 10, c.maxLen);
    // This just fills the script; no key reaches the line until Run starts the dialog.
    c.keys(r.h.driver);
    EXPECT_EQ(r.Run(), cmCancel);
    EXPECT_EQ(r.line->Data, c.expected);
  }
}

TEST(InputLine, FocusSelectsAllWithTheCursorAtTheStart) {
  InputLineRun r("hello", 10, 12);
  // The cursor is at screen column 2, not 1, because the line's first column is kept for the left
  // scroll marker. The five letters fill columns 2 to 6, so 7 is the first one after the text.
  r.h.driver.Then([&] {
    EXPECT_EQ(r.line->SelStart, 0);
    EXPECT_EQ(r.line->SelEnd, 5);
    EXPECT_EQ(r.line->CurPos, 0);
    EXPECT_EQ(r.h.driver.CursorPos(), (TPoint{2, 2}));
    EXPECT_EQ(r.h.driver.CursorShape(), TCursorShape::Underline);
    EXPECT_EQ(r.h.driver.AttrAt(2, 2), 0x2F);  // selected text
    EXPECT_EQ(r.h.driver.AttrAt(7, 2), 0x1F);  // after the text
  });
  r.h.driver.Key(kbIns).Then([&] { EXPECT_EQ(r.h.driver.CursorShape(), TCursorShape::Block); });
  r.Run();
}

TEST(InputLine, ScrollsWithMarkersAtBothEnds) {
  // Six columns: text in columns 1..4 (screen 2..5), markers at 0 and 5 (screen 1 and 6).
  InputLineRun r("abcdefghij", 6, 20);
  auto shows = [&](const char* expected, TPoint cursor) {
    EXPECT_EQ(r.h.driver.Row(2).substr(1, 6), expected);
    EXPECT_EQ(r.h.driver.CursorPos(), cursor);
  };
  r.h.driver.Then([&] {
    shows(" abcd\x10", {2, 2});
    EXPECT_EQ(r.h.driver.AttrAt(6, 2), 0x1A);
  });
  // The cursor stands behind the tenth character, in the column of the right marker, which is
  // blank as no text is hidden there. That leaves characters 6 to 9, "ghij", in the four text
  // columns.
  r.h.driver.Key(kbEnd).Then([&] { shows("\x11ghij ", {6, 2}); });
  // The first four steps move the cursor within "ghij"; the fifth, to position 5, scrolls the text
  // by one.
  for (int i = 0; i < 5; ++i) r.h.driver.Key(kbLeft);
  r.h.driver.Then([&] {
    // The literal is split because f is a hex digit and would otherwise be taken as part of the
    // \x11 escape.
    shows(
        "\x11"
        "fghi\x10",
        {2, 2});
  });
  r.h.driver.Key(kbHome).Then([&] { shows(" abcd\x10", {2, 2}); });
  r.Run();
}

TEST(InputLine, MousePlacesSelectsAndSelectsAll) {
  InputLineRun r("hello world", 20, 20);
  r.h.driver.Click(4, 2).Then([&] {  // column 3 of the line: before the third character
    EXPECT_EQ(r.line->CurPos, 2);
    EXPECT_EQ(r.line->SelStart, r.line->SelEnd);
  });
  // Screen column x is text position x - 2, so the drag from 3 to 6 selects positions 1 up to 4,
  // and the cursor ends where the drag did.
  r.h.driver.Press(3, 2).Move(6, 2).Release(6, 2).Then([&] {
    EXPECT_EQ(r.line->SelStart, 1);
    EXPECT_EQ(r.line->SelEnd, 4);
    EXPECT_EQ(r.line->CurPos, 4);
  });
  r.h.driver.Click(30, 2);  // outside: nothing changes
  r.h.driver.DoubleClick(5, 2).Then([&] {
    EXPECT_EQ(r.line->SelStart, 0);
    EXPECT_EQ(r.line->SelEnd, 11);
  });
  r.h.driver.Type("x");
  r.Run();
  EXPECT_EQ(r.line->Data, "x");
}

TEST(InputLine, DataRecordIsALengthByteAndTheText) {
  HeadlessApp h;
  // A maximum of 8 makes a record of 9 bytes, one for the length and eight for the text.
  TInputLine line(TRect(0, 0, 10, 1), 8);
  EXPECT_EQ(line.DataSize(), 9u);
  unsigned char rec[9] = {3, 'a', 'b', 'c'};
  line.SetData(rec);
  EXPECT_EQ(line.Data, "abc");
  EXPECT_EQ(line.SelEnd, 3);  // set data is selected
  // Assigning Data directly bypasses the maximum, so GetData has to cut the text to 8 characters
  // or it would write past the record.
  line.Data = "too long for eight";
  unsigned char out[9];
  std::memset(out, 0xEE, sizeof out);
  line.GetData(out);
  EXPECT_EQ(out[0], 8);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), 8), "too long");
}

}  // namespace

namespace {

TEST(InputLine, AnyKeysKeepItsPositionsInRange) {
  const uint16_t keys[] = {kbLeft,  kbRight, kbHome,  kbEnd,  kbBack, kbDel,  kbIns,
                           kbCtrlY, 0x1E61,  kbSpace, 0x0081, 0x1312, 0x2004, 0x1F13};
  // A fixed seed makes each run replay the same keys. The key is picked from the high bits, since
  // the low bits of such a generator repeat after short periods.
  uint32_t seed = 7;
  // With a marker column at each end, widths 1 and 2 leave no column for text at all.
  for (int width : {1, 2, 3, 6}) {
    for (int maxLen : {0, 1, 5, 12}) {
      SCOPED_TRACE(std::to_string(width) + " wide, at most " + std::to_string(maxLen));
      InputLineRun r("ab", width, maxLen);
      for (int i = 0; i < 300; ++i) {
        seed = seed * 1103515245u + 12345u;
        r.h.driver.Key(keys[(seed >> 16) % (sizeof keys / sizeof keys[0])]);
        // Mixes in a select-all now and then; the column is within the line for each width tried.
        if (i % 50 == 0) r.h.driver.DoubleClick(1 + width / 2, 2);
      }
      // Queued after the 300 keys and before the Esc from Run, so the positions are checked while
      // the line is still in use.
      r.h.driver.Then([&] {
        TInputLine& l = *r.line;
        int len = static_cast<int>(l.Data.size());
        EXPECT_LE(len, std::max(maxLen, 2));  // the initial text may exceed a tiny maximum
        EXPECT_GE(l.CurPos, 0);
        EXPECT_LE(l.CurPos, len);
        EXPECT_GE(l.FirstPos, 0);
        EXPECT_LE(l.FirstPos, l.CurPos);
        EXPECT_LE(l.SelStart, l.SelEnd);
        EXPECT_LE(l.SelEnd, len);
      });
      r.Run();
    }
  }
}

}  // namespace
