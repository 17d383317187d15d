#include <gtest/gtest.h>

#include <string>

#include "framework_fixture.h"

namespace {

// Shows the row number Delta.y + y at the start of each row.
struct Numbers : TScroller {
  using TScroller::TScroller;
  void Draw() override {
    TDrawBuffer b(Size.x);
    for (int y = 0; y < Size.y; ++y) {
      b.MoveChar(0, ' ', GetColor(uint8_t{1}), Size.x);
      b.MoveStr(0, std::to_string(Delta.y + y), GetColor(uint8_t{1}));
      WriteLine(0, y, Size.x, 1, b);
    }
  }
};

TEST(Scroller, LimitsDeltaAndTheBarsMoveTogether) {
  HeadlessApp h;
  TWindow w(TRect(0, 0, 22, 12), "", wnNoNumber);  // desktop row 0 is screen row 1
  TScrollBar* hb = w.StandardScrollBar(sbHorizontal | sbHandleKeyboard);
  TScrollBar* vb = w.StandardScrollBar(sbVertical | sbHandleKeyboard);
  auto* s = new Numbers(TRect(1, 1, 21, 11), hb, vb);  // 20 x 10
  w.Insert(s);
  s->SetLimit(100, 50);
  EXPECT_EQ(vb->Max, 40);
  EXPECT_EQ(vb->PgStep, 9);
  EXPECT_EQ(hb->Max, 80);
  EXPECT_EQ(hb->PgStep, 19);
  s->ScrollTo(5, 7);
  EXPECT_EQ(s->Delta, (TPoint{5, 7}));
  s->ScrollTo(500, -3);  // held to the bars' ranges
  EXPECT_EQ(s->Delta, (TPoint{80, 0}));

  TProgram::DeskTop->Insert(&w);
  h.Show();
  EXPECT_EQ(h.driver.Row(2).substr(1, 3), "0  ");
  EXPECT_EQ(h.driver.AttrAt(1, 2), 0x1E);  // blue window scroller colour
  // Keys reach the bars in post-processing; the scroller follows their broadcasts.
  TEvent e;
  e.What = evKeyDown;
  e.KeyDown.KeyCode = kbPgDn;
  w.HandleEvent(e);
  EXPECT_EQ(s->Delta.y, 9);
  h.Show();
  EXPECT_EQ(h.driver.Row(2).substr(1, 3), "9  ");
  e.What = evMouseWheel;
  e.Mouse.Where = {5, 5};
  e.Mouse.Wheel = 1;
  w.HandleEvent(e);
  EXPECT_EQ(s->Delta.y, 12);  // the wheel scrolls three rows
  TProgram::DeskTop->Remove(&w);
}

TEST(Scroller, BarsShowOnlyWhileSelectedInAnActiveWindow) {
  HeadlessApp h;
  auto* w = new TWindow(TRect(0, 0, 22, 12), "", wnNoNumber);
  TScrollBar* vb = w->StandardScrollBar(sbVertical);
  auto* s = new Numbers(TRect(1, 1, 21, 11), nullptr, vb);
  w->Insert(s);
  EXPECT_FALSE(vb->State & sfVisible);
  TProgram::DeskTop->Insert(w);
  EXPECT_TRUE(vb->State & sfVisible);
  TProgram::DeskTop->Insert(new TWindow(TRect(30, 0, 50, 10), "", wnNoNumber));
  EXPECT_FALSE(vb->State & sfVisible);
}

}  // namespace
