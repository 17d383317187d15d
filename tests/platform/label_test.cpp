/*
 * Checks that a TLabel lights up while its linked input line has the focus, and passes the focus
 * to that line on its hot key or a click. One scripted dialog run holds all the steps, so each
 * Then callback depends on where the previous input left the focus.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework_fixture.h"

namespace {

TEST(Label, LightsWithItsLinkAndFocusesItByHotKeyOrClick) {
  HeadlessApp h;
  TDialog d(TRect(0, 0, 30, 8), "");
  auto* first = new TInputLine(TRect(1, 2, 11, 3), 8);
  auto* link = new TInputLine(TRect(1, 4, 11, 5), 8);
  auto* label = new TLabel(TRect(1, 3, 11, 4), "~N~ame", link);
  d.Insert(first);
  d.Insert(label);
  d.Insert(link);
  d.Insert(new TInputLine(TRect(1, 6, 11, 7), 8));  // the focus starts here
  // Screen rows are dialog rows + 1.
  h.driver.Then([&] {
    EXPECT_FALSE(label->Light);
    EXPECT_EQ(h.driver.Row(4).substr(1, 6), " Name ");
    EXPECT_EQ(h.driver.AttrAt(2, 4), 0x7E);  // shortcut
    EXPECT_EQ(h.driver.AttrAt(3, 4), 0x70);
  });
  h.driver.Key(kbAltN).Then([&] {
    EXPECT_EQ(d.Current, link);
    EXPECT_TRUE(label->Light);
    EXPECT_EQ(h.driver.AttrAt(3, 4), 0x7F);
  });
  // Tab moves from link to the last input line and then wraps round to first; the label itself is
  // never a stop.
  h.driver.Key(kbTab).Then([&] { EXPECT_FALSE(label->Light); });
  h.driver.Key(kbTab).Then([&] { EXPECT_EQ(d.Current, first); });
  // A plain letter goes to the focused input line, not to the label.
  h.driver.Type("n").Then([&] {
    EXPECT_EQ(d.Current, first);
    EXPECT_EQ(first->Data, "n");
  });
  h.driver.Click(5, 4).Then([&] { EXPECT_EQ(d.Current, link); });
  h.driver.Key(kbEsc);
  EXPECT_EQ(TProgram::DeskTop->ExecView(&d), cmCancel);
}

}  // namespace
