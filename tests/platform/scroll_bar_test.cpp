/*
 * Tests TScrollBar from its thumb arithmetic up to its behaviour in a dialog. The first test calls
 * GetPos on a bar without an application; later ones draw bars on the headless screen or play
 * scripted mouse and key input through a dialog. BarLog sits beside the bar and records its
 * broadcasts, which is how the tests see that a change is announced and that a click without
 * effect is not. The last test checks where a window puts its standard bars.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework_fixture.h"

namespace {

// Column x of the screen, rows y0..y1, as a string.
std::string Column(const TMemoryDriver& d, int x, int y0, int y1) {
  std::string s;
  for (int y = y0; y <= y1; ++y) s += static_cast<char>(d.CharAt(x, y));
  return s;
}

TEST(ScrollBar, ThumbPositions) {
  struct Case {
    int size, value, min, max, pos;
  };
  // The arrows take the two end cells, so the thumb runs from 1 to size - 2, rounded to the
  // nearest cell. For size 10 and 0..100 it has 7 steps: value 7 gives 0.49 and stays at 1, value
  // 8 gives 0.56 and moves to 2. An empty range gives 1.
  const std::vector<Case> cases = {
      {10, 0, 0, 100, 1},  {10, 100, 0, 100, 8}, {10, 50, 0, 100, 5}, {10, 8, 0, 100, 2},
      {10, 7, 0, 100, 1},  {5, 1, 0, 2, 2},      {3, 5, 0, 10, 1},    {10, 0, 0, 0, 1},
      {10, 15, 10, 20, 5}, {12, 3, 0, 3, 10},
  };
  for (const auto& c : cases) {
    TScrollBar bar(TRect(0, 0, 1, c.size));
    bar.SetParams(c.value, c.min, c.max, 1, 1);
    EXPECT_EQ(bar.GetPos(), c.pos) << c.size << " " << c.value << " " << c.min << ".." << c.max;
  }
}

TEST(ScrollBar, DrawsArrowsTrackAndThumb) {
  HeadlessApp h;
  auto* d = new TDialog(TRect(0, 0, 30, 10), "");
  auto* v = new TScrollBar(TRect(28, 1, 29, 8));
  auto* hz = new TScrollBar(TRect(2, 8, 12, 9));
  auto* flat = new TScrollBar(TRect(26, 1, 27, 6));
  // The bar has 7 cells, so value 5 of 0..10 puts the thumb at cell 3, which is screen row 5.
  v->SetParams(5, 0, 10, 1, 1);
  hz->SetParams(0, 0, 10, 1, 1);
  d->Insert(v);
  d->Insert(hz);
  d->Insert(flat);  // Max = Min: no thumb
  TProgram::DeskTop->Insert(d);
  h.Show();
  EXPECT_EQ(Column(h.driver, 28, 2, 8), "\x1E\xB1\xB1\xFE\xB1\xB1\x1F");
  EXPECT_EQ(h.driver.Row(9).substr(2, 10), "\x11\xFE\xB1\xB1\xB1\xB1\xB1\xB1\xB1\x10");
  EXPECT_EQ(Column(h.driver, 26, 2, 6), "\x1E\xB2\xB2\xB2\x1F");
  EXPECT_EQ(h.driver.AttrAt(28, 2), 0x13);  // dialog scroll-bar colours
  EXPECT_EQ(h.driver.AttrAt(28, 5), 0x13);
}

// Records what the bar announces.
struct BarLog : TView {
  explicit BarLog(std::vector<std::string>* l) : TView(TRect(0, 0, 0, 0)), log(l) {
    EventMask |= evBroadcast;
  }
  void HandleEvent(TEvent& e) override {
    // Other events are dropped before InfoPtr is read, since it belongs to messages.
    if (e.What != evBroadcast) return;
    auto* bar = static_cast<TScrollBar*>(e.Message.InfoPtr);
    if (e.Message.Command == cmScrollBarClicked) log->push_back("clicked");
    // bar is dereferenced for this command alone; other broadcasts may carry a pointer to
    // something else.
    if (e.Message.Command == cmScrollBarChanged) log->push_back(std::to_string(bar->Value));
  }
  std::vector<std::string>* log;
};

TEST(ScrollBar, Mouse) {
  struct Case {
    const char* name;
    std::function<void(TMemoryDriver&)> mouse;
    // The held arrow steps once on the press, again after 440 ms and then every 55 ms, so 440 + 5
    // * 55 gives 1 + 6 = 7 steps, and the extra 20 ms keep the release clear of the next one. A
    // thumb dragged to row 7 is 4 of 8 steps down, hence 50. Letting go far from the bar restores
    // 10.
    int value;  // from 10 in 0..100, arrow step 1, page step 9
  };
  // The bar: screen column 28, rows 2 (up arrow) .. 12 (down arrow); thumb at row 2 + 2.
  const std::vector<Case> cases = {
      {"down arrow", [](auto& m) { m.Click(28, 12); }, 11},
      {"up arrow", [](auto& m) { m.Click(28, 2); }, 9},
      {"page below the thumb", [](auto& m) { m.Click(28, 9); }, 19},
      {"page above the thumb", [](auto& m) { m.Click(28, 3); }, 1},
      {"held arrow repeats",
       [](auto& m) { m.Press(28, 12).Wait(440 + 5 * 55 + 20).Release(28, 12); }, 17},
      {"thumb dragged to the end", [](auto& m) { m.Press(28, 4).Move(28, 11).Release(28, 11); },
       100},
      {"thumb dragged to the middle", [](auto& m) { m.Press(28, 4).Move(28, 7).Release(28, 7); },
       50},
      {"thumb dragged away and let go", [](auto& m) { m.Press(28, 4).Move(5, 7).Release(5, 7); },
       10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessApp h;
    std::vector<std::string> log;
    TDialog d(TRect(0, 0, 30, 14), "");
    auto* bar = new TScrollBar(TRect(28, 1, 29, 12));
    // The arguments are value, minimum, maximum, page step and arrow step, in that order.
    bar->SetParams(10, 0, 100, 9, 1);
    d.Insert(bar);
    d.Insert(new BarLog(&log));
    c.mouse(h.driver);
    h.driver.Key(kbEsc);
    TProgram::DeskTop->ExecView(&d);
    EXPECT_EQ(bar->Value, c.value);
    ASSERT_FALSE(log.empty());
    // The click is announced before the value changes, so a listener can react to it first, for
    // example by taking the focus.
    EXPECT_EQ(log.front(), "clicked");
    if (c.value != 10) {
      EXPECT_EQ(log.back(), std::to_string(c.value));
    } else {
      EXPECT_EQ(log.size(), 1u);  // no change, no change broadcast
    }
  }
}

TEST(ScrollBar, KeysOnAStandardBarThatHandlesTheKeyboard) {
  struct Case {
    uint16_t options;
    uint16_t key;
    int value;  // from 10 in 0..100, page step 9
  };
  // Arrow keys along the bar's own direction change the value by 1. PgUp and PgDn on a vertical
  // bar, and Ctrl-Left and Ctrl-Right on a horizontal one, change it by the page step of 9. A key
  // for the other direction, such as Right on a vertical bar, leaves it at 10.
  const std::vector<Case> cases = {
      {sbVertical | sbHandleKeyboard, kbDown, 11},
      {sbVertical | sbHandleKeyboard, kbUp, 9},
      {sbVertical | sbHandleKeyboard, kbPgDn, 19},
      {sbVertical | sbHandleKeyboard, kbPgUp, 1},
      {sbVertical | sbHandleKeyboard, kbCtrlPgDn, 100},
      {sbVertical | sbHandleKeyboard, kbCtrlPgUp, 0},
      {sbVertical | sbHandleKeyboard, 0x1205, 9},  // ^E: up
      {sbVertical | sbHandleKeyboard, kbRight, 10},
      {sbHorizontal | sbHandleKeyboard, kbRight, 11},
      {sbHorizontal | sbHandleKeyboard, kbCtrlLeft, 1},
      {sbHorizontal | sbHandleKeyboard, kbCtrlRight, 19},
      {sbHorizontal | sbHandleKeyboard, kbEnd, 100},
      {sbHorizontal | sbHandleKeyboard, kbHome, 0},
      {sbVertical, kbDown, 10},  // without sbHandleKeyboard the bar never sees keys
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.options) + " key " + std::to_string(c.key));
    HeadlessApp h;
    TDialog d(TRect(0, 0, 30, 14), "");
    // StandardScrollBar also inserts the bar in the dialog, so there is no separate Insert here.
    TScrollBar* bar = d.StandardScrollBar(c.options);
    bar->SetParams(10, 0, 100, 9, 1);
    h.driver.Key(c.key).Key(kbEsc);
    TProgram::DeskTop->ExecView(&d);
    EXPECT_EQ(bar->Value, c.value);
  }
}

TEST(ScrollBar, StandardBarsSitOnTheFrame) {
  HeadlessApp h;
  TWindow w(TRect(0, 0, 30, 10), "", wnNoNumber);
  TScrollBar* v = w.StandardScrollBar(sbVertical);
  TScrollBar* hz = w.StandardScrollBar(sbHorizontal | sbHandleKeyboard);
  // Bounds are relative to the 30 by 10 window. The vertical bar takes the right edge without the
  // corners, and the horizontal one the bottom edge, two columns in from each side.
  EXPECT_EQ(v->GetBounds(), TRect(29, 1, 30, 9));
  EXPECT_EQ(hz->GetBounds(), TRect(2, 9, 28, 10));
  EXPECT_FALSE(v->Options & ofPostProcess);
  // Post-processing gives the bar keys that the focused view has left over; sbHandleKeyboard is
  // what turns it on.
  EXPECT_TRUE(hz->Options & ofPostProcess);
}

}  // namespace
