/*
 * Builds small view trees on a headless application and checks key order, focus, placement,
 * colours, ownership and modal runs. The modal tests queue keys, clicks, resizes and Then
 * callbacks on h.driver before they call ExecView, whose loop works through that queue until a
 * step ends the dialog. Expectations inside a Then callback therefore run in the middle of the
 * modal loop, after the steps queued before them. Each test makes its HeadlessApp before its first
 * view.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework_fixture.h"

namespace {

// A view that records what reaches it.
struct Probe : TView {
  Probe(const TRect& r, std::string name, std::vector<std::string>* log, uint16_t options = 0)
      : TView(r), name_(std::move(name)), log_(log) {
    Options |= options;
    EventMask |= evBroadcast;
  }
  void HandleEvent(TEvent& e) override {
    // The key is noted but not cleared, so it goes on to the phases that follow.
    if (e.What == evKeyDown) log_->push_back(name_);
    TView::HandleEvent(e);
  }
  std::string name_;
  std::vector<std::string>* log_;
};

TEST(ViewTree, KeysRunPreProcessFocusedThenPostProcess) {
  HeadlessApp h;
  std::vector<std::string> log;
  TGroup g(TRect(0, 0, 20, 10));
  // The views are inserted in the opposite order to the log expected below, so it is their options
  // that decide and not the order of insertion.
  g.Insert(new Probe(TRect(0, 0, 1, 1), "post", &log, ofPostProcess));
  // The only selectable view of the group, so it becomes current on insertion and receives the
  // focused phase.
  g.Insert(new Probe(TRect(0, 0, 1, 1), "focused", &log, ofSelectable));
  g.Insert(new Probe(TRect(0, 0, 1, 1), "pre", &log, ofPreProcess));
  TEvent e;
  e.What = evKeyDown;
  e.KeyDown.KeyCode = 'a';
  g.HandleEvent(e);
  EXPECT_EQ(log, (std::vector<std::string>{"pre", "focused", "post"}));
}

TEST(ViewTree, LastSelectableInsertedIsCurrentAndTabFollowsInsertionOrder) {
  HeadlessApp h;
  TDialog d(TRect(0, 0, 30, 10), "T");
  auto* a = new TView(TRect(1, 1, 5, 2));
  auto* b = new TView(TRect(1, 2, 5, 3));
  auto* c = new TView(TRect(1, 3, 5, 4));
  for (TView* v : {a, b, c}) {
    v->Options |= ofSelectable;
    d.Insert(v);
  }
  EXPECT_EQ(d.Current, c);
  d.SelectNext(true);
  EXPECT_EQ(d.Current, a);  // wraps to the first inserted
  d.SelectNext(true);
  EXPECT_EQ(d.Current, b);
  b->SetState(sfDisabled, true);
  // The argument is the direction: true follows the order of insertion, false goes against it.
  d.SelectNext(false);
  EXPECT_EQ(d.Current, a);
  d.SelectNext(true);
  EXPECT_EQ(d.Current, c);  // skips the disabled view
}

TEST(ViewTree, CentredDialogSitsInTheMiddleOfTheDesktop) {
  HeadlessApp h;
  TDialog d(TRect(0, 0, 30, 9), "SAVE ?");
  d.Options |= ofCentered;
  h.driver.Then([&] {
    EXPECT_EQ(d.Origin, (TPoint{25, 7}));  // desktop is 80x23 below the menu bar
    // The menu bar takes screen row 0, so desktop row 7 is screen row 8. The title with its blanks
    // is 8 wide, which leaves (30 - 8) / 2 = 11 columns of frame on either side.
    EXPECT_EQ(h.driver.Row(8).substr(25, 30),
              "\xC9\xCD[\xFE]\xCD\xCD\xCD\xCD\xCD\xCD SAVE ? "
              "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
  });
  h.driver.Key(kbEsc);
  EXPECT_EQ(TProgram::DeskTop->ExecView(&d), cmCancel);
  // ExecView inserted the dialog itself, so it also takes it out again when the run ends.
  EXPECT_FALSE(TProgram::DeskTop->Has(&d));
}

TEST(ViewTree, DialogEndings) {
  struct Case {
    const char* name;
    std::function<void(TMemoryDriver&)> script;
    uint16_t expected;
  };
  // The click goes to the middle of the close box, column 3 of the dialog's top row. The dialog
  // sits at desktop column 25, row 7, and the menu bar adds one row.
  std::vector<Case> cases = {
      {"Esc", [](TMemoryDriver& d) { d.Key(kbEsc); }, cmCancel},
      {"close box", [](TMemoryDriver& d) { d.Click(25 + 3, 7 + 1); }, cmCancel},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessApp h;
    TDialog d(TRect(0, 0, 30, 9), "X");
    d.Options |= ofCentered;
    c.script(h.driver);
    EXPECT_EQ(TProgram::DeskTop->ExecView(&d), c.expected);
  }
}

TEST(ViewTree, ShadowDarkensTwoColumnsRightAndOneRowBelow) {
  HeadlessApp h;
  auto* w = new TWindow(TRect(10, 5, 20, 10), "", wnNoNumber);
  TProgram::DeskTop->Insert(w);
  h.Show();
  // Window occupies desktop rows 5..9 (screen 6..10), columns 10..19.
  EXPECT_EQ(h.driver.AttrAt(20, 7), ShadowAttr);
  EXPECT_EQ(h.driver.AttrAt(21, 7), ShadowAttr);
  EXPECT_NE(h.driver.AttrAt(20, 6), ShadowAttr);  // the first row has no shadow
  // The shadow below starts two columns in, at column 10 + 2 = 12, on the row after the window's
  // last.
  EXPECT_EQ(h.driver.AttrAt(12, 11), ShadowAttr);
  EXPECT_NE(h.driver.AttrAt(11, 11), ShadowAttr);
  EXPECT_EQ(h.driver.CharAt(21, 7), 0xB0);  // the desktop pattern stays
}

TEST(ViewTree, GetColorGivesTheErrorAttribute) {
  HeadlessApp h;
  struct P : TView {
    using TView::TView;
    // The length is given because the second byte is zero and would end a C string.
    TPalette GetPalette() const override { return TPalette("\x01\x00\x50", 3); }
  };
  P v(TRect(0, 0, 1, 1));
  TProgram::DeskTop->Insert(&v);
  // Index 1 maps to 1 in the view's own palette, and that result is then looked up in its owner's.
  EXPECT_EQ(v.GetColor(uint8_t{1}), 0x71);       // through the desktop to the background colour
  EXPECT_EQ(v.GetColor(uint8_t{0}), ErrorAttr);  // index 0
  EXPECT_EQ(v.GetColor(uint8_t{2}), ErrorAttr);  // maps to 0
  EXPECT_EQ(v.GetColor(uint8_t{4}), ErrorAttr);  // past the end
  EXPECT_EQ(v.GetColor(uint8_t{3}), ErrorAttr);  // past the application palette
  TProgram::DeskTop->Remove(&v);
}

TEST(ViewTree, ADialogSurvivesATerminalSmallerThanItAndStaysCentred) {
  HeadlessApp h;
  TDialog d(TRect(0, 0, 30, 9), "SAVE ?");
  d.Options |= ofCentered;
  // Both resizes are handled before the callback runs, so it sees what is left after shrinking and
  // growing again.
  h.driver.Resize(20, 5).Resize(80, 25).Then([&] {
    EXPECT_EQ(d.Size, (TPoint{30, 9}));
    EXPECT_EQ(d.Origin, (TPoint{25, 7}));
    EXPECT_EQ(h.driver.Find("SAVE ?").y, 8);
  });
  // The desktop is now 200x58: (200 - 30) / 2 = 85 and (58 - 9) / 2 = 24, rounded down.
  h.driver.Resize(200, 60).Then([&] { EXPECT_EQ(d.Origin, (TPoint{85, 24})); });
  h.driver.Key(kbEsc);
  EXPECT_EQ(TProgram::DeskTop->ExecView(&d), cmCancel);
}

// Keys go to a modal view: a terminal too small to show its top-left corner moves it into
// sight, its size kept; where its place shows again (at 80x25 always) it is back there.
TEST(ViewTree, AModalViewHiddenByAResizeMovesIntoSightAndBack) {
  struct Case {
    const char* Name;
    TRect Bounds;
    bool Centred;
    // Where the dialog belongs at 80x25, for a centred one worked out from the 80x23 desktop.
    TPoint Place;
  } const cases[] = {
      {"centred", TRect(0, 0, 30, 9), true, {25, 7}},
      {"at a fixed place", TRect(40, 15, 70, 21), false, {40, 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    HeadlessApp h;
    TDialog d(c.Bounds, "SAVE ?");
    if (c.Centred) d.Options |= ofCentered;
    h.driver.Resize(20, 5).Then([&] {
      EXPECT_EQ(d.Size, c.Bounds.b - c.Bounds.a);
      EXPECT_EQ(d.Origin, (TPoint{0, 0}));
      // Row 1 is the desktop's first row, under the menu bar, and 0xC9 is the top-left corner of
      // the double frame.
      EXPECT_EQ(h.driver.CharAt(0, 1), 0xC9) << "its corner shows: " << h.driver.Text();
    });
    // Its place shows again at 60x20 only where it is not centred.
    h.driver.Resize(60, 20).Then([&] {
      // The desktop is 60x18 here, so the fixed place (40, 15) lies inside it. A centred dialog is
      // placed by the new size, and for it only the left edge is checked.
      if (!c.Centred) {
        EXPECT_EQ(d.Origin, c.Place);
      }
      EXPECT_GE(d.Origin.x, 0);
    });
    // A second shrink after the first return: the place to go back to must not be replaced by the
    // spot the dialog was moved to.
    h.driver.Resize(30, 6).Resize(80, 25).Then([&] {
      EXPECT_EQ(d.Origin, c.Place);
      EXPECT_NE(h.driver.Find("SAVE ?").y, -1);
    });
    h.driver.Key(kbEsc);
    EXPECT_EQ(TProgram::DeskTop->ExecView(&d), cmCancel);
  }
}

// The same for a modal view opened while the terminal is that small.
TEST(ViewTree, AModalViewOpenedInATinyTerminalShowsItsCornerThenGoesToItsPlace) {
  HeadlessApp h(20, 5);
  TDialog d(TRect(40, 15, 70, 21), "SAVE ?");
  h.driver.Then([&] {
    EXPECT_EQ(d.Origin, (TPoint{0, 0}));
    EXPECT_EQ(h.driver.CharAt(0, 1), 0xC9) << "its corner shows: " << h.driver.Text();
  });
  // The bounds it was made with still count, although it has never yet been shown there.
  h.driver.Resize(80, 25).Then([&] { EXPECT_EQ(d.Origin, (TPoint{40, 15})); });
  h.driver.Key(kbEsc);
  EXPECT_EQ(TProgram::DeskTop->ExecView(&d), cmCancel);
}

TEST(ViewTree, ScriptRunningOutInsideAModalLoopFailsLoudly) {
  HeadlessApp h;
  TDialog d(TRect(0, 0, 30, 9), "X");
  // With nothing queued the driver throws instead of waiting, so a test that forgets its closing
  // key fails and does not hang.
  EXPECT_THROW(TProgram::DeskTop->ExecView(&d), ScriptExhausted);
}

TEST(ViewTree, InsertingAViewThatHasAnOwnerIsRefused) {
  HeadlessApp h;
  TGroup a(TRect(0, 0, 10, 10));
  TGroup b(TRect(0, 0, 10, 10));
  auto* v = new TView(TRect(0, 0, 1, 1));
  a.Insert(v);
  EXPECT_THROW(b.Insert(v), std::logic_error);
  EXPECT_THROW(a.Insert(v), std::logic_error);  // the same group again
  // A refused insertion changes nothing. Were v in two groups, both would destroy it.
  EXPECT_EQ(v->Owner, &a);
  EXPECT_EQ(a.SubViews().size(), 1u);
  EXPECT_FALSE(b.Has(v));
}

TEST(ViewTree, AnExceptionOutOfAModalDialogLeavesNothingOfTheRun) {
  struct Boom : std::runtime_error {
    Boom() : std::runtime_error("boom") {}
  };
  // Throws on a key, after the run has changed the command set.
  struct Thrower : TView {
    Thrower() : TView(TRect(1, 1, 5, 2)) { Options |= ofSelectable; }
    void HandleEvent(TEvent& e) override {
      if (e.What == evKeyDown) {
        DisableCommand(cmZoom);
        throw Boom();
      }
      TView::HandleEvent(e);
    }
  };
  for (bool owned : {false, true}) {
    SCOPED_TRACE(owned ? "inserted before the run" : "inserted by the run");
    HeadlessApp h;
    TGroup* desk = TProgram::DeskTop;
    desk->Insert(new TWindow(TRect(0, 0, 20, 8), "", wnNoNumber));
    TDialog d(TRect(0, 0, 30, 9), "X");
    d.Insert(new Thrower);
    if (owned) desk->Insert(&d);
    // Taken after the optional insertion, so the same comparison holds for both cases.
    TView* const current = desk->Current;
    ASSERT_NE(current, nullptr);
    TView* const top = TView::TheTopView;
    // Enabled before the set is saved; otherwise disabling it during the run might change nothing
    // and the last check would prove nothing.
    TView::EnableCommand(cmZoom);
    TCommandSet commands;
    TView::GetCommands(commands);
    const uint16_t options = d.Options;
    h.driver.Then([&] {
      EXPECT_EQ(TView::TheTopView, &d);
      EXPECT_TRUE(d.State & sfModal);
    });
    // The thrower is the only view inserted in the dialog and is selectable, so the key reaches
    // it.
    h.driver.Key('x');
    EXPECT_THROW(desk->ExecView(&d), Boom);

    // A dialog inserted by the run is taken out again, one that was there before stays with its
    // owner.
    EXPECT_EQ(d.Owner, owned ? desk : nullptr);
    EXPECT_EQ(desk->Has(&d), owned);
    EXPECT_EQ(d.Options, options);
    EXPECT_FALSE(d.State & sfModal);
    EXPECT_EQ(TView::TheTopView, top);
    EXPECT_EQ(desk->Current, current);
    TCommandSet after;
    TView::GetCommands(after);
    EXPECT_TRUE(after == commands) << "cmZoom enabled: " << after.Has(cmZoom);
  }
}

TEST(ViewTree, EveryViewOfATreeIsDestroyedOnce) {
  // Static because the member functions of a local class cannot use the automatic variables around
  // it.
  static int alive = 0;
  struct Counted : TView {
    explicit Counted(const TRect& r) : TView(r) { ++alive; }
    ~Counted() override { --alive; }
  };
  {
    // The inner block ends the application, and with it the desktop and the tree put there, before
    // the final count.
    HeadlessApp h;
    auto* outer = new TGroup(TRect(0, 0, 10, 10));
    auto* inner = new TGroup(TRect(0, 0, 5, 5));
    inner->Insert(new Counted(TRect(0, 0, 1, 1)));
    inner->Insert(new Counted(TRect(1, 0, 2, 1)));
    outer->Insert(inner);
    outer->Insert(new Counted(TRect(0, 0, 1, 1)));
    TProgram::DeskTop->Insert(outer);
    EXPECT_EQ(alive, 3);
  }
  // A view left over would keep the count above 0, one destroyed twice would take it below.
  EXPECT_EQ(alive, 0);
}

}  // namespace
