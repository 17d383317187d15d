/*
 * Checks how static text is broken into rows and how a view then shows them. The first test hands
 * strings straight to LayoutStaticText and compares the column and text of each row. The second
 * puts a TStaticText in a dialog on the headless desktop and, after Show, reads characters and
 * attributes back from the driver's screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework_fixture.h"

namespace {

TEST(StaticText, Layout) {
  struct Case {
    const char* name;
    std::string text;
    int width;
    // A centred row starts at half the spare width, rounded down: in 7 columns "ab cd" gets (7 -
    // 5) / 2 = 1 and "ij" gets (7 - 2) / 2 = 2.
    std::vector<std::pair<int, std::string>> rows;  // column, text
  };
  const std::vector<Case> cases = {
      {"word exactly the width", "abcdefghij klm", 10, {{0, "abcdefghij"}, {0, "klm"}}},
      {"word longer than the width is cut", "abcdefghijklm", 10, {{0, "abcdefghij"}, {0, "klm"}}},
      {"overflowing word moves down", "one two three", 10, {{0, "one two"}, {0, "three"}}},
      {"CR then LF is one break", "ab\r\ncd", 10, {{0, "ab"}, {0, "cd"}}},
      {"two CRs leave an empty row", "ab\r\rcd", 10, {{0, "ab"}, {0, ""}, {0, "cd"}}},
      {"a lone LF is a character", "ab\ncd", 10, {{0, "ab\ncd"}}},
      {"leading blanks kept after CR",
       " Do you\r collection",
       12,
       {{0, " Do you"}, {0, " collection"}}},
      {"centred through wrapped lines until CR",
       "\x03"
       "ab cd ef gh ij\rxy",
       7,
       {{1, "ab cd"}, {1, "ef gh"}, {2, "ij"}, {0, "xy"}}},
      {"only the first 255 characters",
       std::string(300, 'x'),
       100,
       {{0, std::string(100, 'x')}, {0, std::string(100, 'x')}, {0, std::string(55, 'x')}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto rows = LayoutStaticText(c.text, c.width, 10);
    std::vector<std::pair<int, std::string>> got;
    for (auto& r : rows) got.emplace_back(r.Column, r.Text);
    EXPECT_EQ(got, c.rows);
  }
  EXPECT_EQ(LayoutStaticText("abc def", 10, 0).size(), 0u);  // no rows: nothing laid out
  EXPECT_EQ(LayoutStaticText("abc def", 3, 1).size(), 1u);   // rows beyond the view are dropped
}

TEST(StaticText, FillsItsRectangleAndCentresOnScreen) {
  HeadlessApp h;
  auto* d = new TDialog(TRect(0, 0, 20, 6), "");
  d->Insert(new TStaticText(TRect(1, 1, 19, 5), "\x03Hi\rleft"));
  TProgram::DeskTop->Insert(d);
  h.Show();
  // Dialog row 1 is screen row 2; the text area is columns 1..18.
  EXPECT_EQ(h.driver.Row(2).substr(1, 18), std::string(8, ' ') + "Hi" + std::string(8, ' '));
  // The CR ended the centring, so this row starts at the left edge.
  EXPECT_EQ(h.driver.Row(3).substr(1, 18), "left" + std::string(14, ' '));
  // Screen rows 4 and 5 hold no text; the colour in the view's last column shows that it paints
  // its whole rectangle.
  for (int y = 2; y <= 5; ++y) EXPECT_EQ(h.driver.AttrAt(18, y), 0x70);  // static text colour
}

}  // namespace
