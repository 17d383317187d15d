/*
 * Tests TListBox, and the list viewer behaviour beneath it, by keys, mouse and direct calls. Most
 * tests build a ListRun, queue input in its driver and let Run play it inside a dialog, then
 * compare Focused, TopItem and the scroll bar's Value, which have to move together. The Watch view
 * in the same dialog records the selection broadcasts. Others build their own views to check
 * columns, bar visibility and who disposes of the item collection, and the last applies
 * pseudo-random input to many list sizes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework_fixture.h"

namespace {

// A dialog with an input line and, inserted last so it has the focus, a list of n items
// "item 0".. on 5 rows: screen rows 3..7, columns 2..19, its scroll bar in column 20.
struct ListRun {
  HeadlessApp h;
  TDialog d{TRect(0, 0, 40, 14), ""};
  TInputLine* line;
  TScrollBar* bar;
  TListBox* list;
  std::vector<int> chosen;  // cmListItemSelected broadcasts seen, by focused item

  // A view of zero size that takes no space on the screen and is in the dialog just to hear
  // broadcasts, for which it must add evBroadcast to its EventMask.
  struct Watch : TView {
    explicit Watch(ListRun* r) : TView(TRect(0, 0, 0, 0)), run(r) { EventMask |= evBroadcast; }
    void HandleEvent(TEvent& e) override {
      // The command is tested before the cast, because InfoPtr is taken to be a list viewer for
      // this broadcast alone.
      if (e.What == evBroadcast && e.Message.Command == cmListItemSelected)
        run->chosen.push_back(static_cast<TListViewer*>(e.Message.InfoPtr)->Focused);
    }
    ListRun* run;
  };

  // When texts is given it supplies the items and n is ignored; otherwise n items are generated,
  // and n = 0 gives an empty list.
  explicit ListRun(int n, std::vector<std::string> texts = {}) {
    line = new TInputLine(TRect(2, 10, 12, 11), 10);
    d.Insert(line);
    d.Insert(new Watch(this));
    bar = new TScrollBar(TRect(20, 2, 21, 7));
    d.Insert(bar);
    list = new TListBox(TRect(2, 2, 20, 7), 1, bar);
    auto items = std::make_unique<TCollection>(10, 10);
    if (texts.empty())
      for (int i = 0; i < n; ++i) texts.push_back("item " + std::to_string(i));
    for (auto& t : texts) items->Insert(t);
    list->NewList(std::move(items));
    d.Insert(list);
  }
  void Run() {
    h.driver.Key(kbEsc);
    TProgram::DeskTop->ExecView(&d);
  }
};

TEST(ListViewer, Keys) {
  struct Case {
    const char* name;
    std::vector<uint16_t> keys;
    int focused, top;
  };
  // TopItem moves just far enough to keep the focus in the five rows. PgDn from 0 focuses 5 and so
  // sets the top to 5 - 4 = 1; a second one gives 10 and 6, and PgUp then goes to 5, which becomes
  // the top row. Home and End stay within the visible rows, so after two PgDn Home gives 6, not 0.
  const std::vector<Case> cases = {
      {"Down past the last row scrolls", {kbDown, kbDown, kbDown, kbDown, kbDown, kbDown}, 6, 2},
      {"Up at the first item stays", {kbUp}, 0, 0},
      {"PgDn moves a page of rows", {kbPgDn}, 5, 1},
      {"PgDn twice then PgUp", {kbPgDn, kbPgDn, kbPgUp}, 5, 5},
      {"End is the last visible row", {kbEnd}, 4, 0},
      {"Home is the top visible row", {kbPgDn, kbPgDn, kbHome}, 6, 6},
      {"Ctrl-PgDn is the last item", {kbCtrlPgDn}, 19, 15},
      {"Ctrl-PgUp is the first", {kbCtrlPgDn, kbCtrlPgUp}, 0, 0},
      {"Down at the last item stays", {kbCtrlPgDn, kbDown}, 19, 15},
      {"PgDn near the end stops at the last", {kbCtrlPgDn, kbUp, kbUp, kbPgDn}, 19, 15},
      {"WordStar ^X ^X ^E ^C", {0x2D18, 0x2D18, 0x1205, 0x2E03}, 6, 2},
      {"Left and Right do nothing in one column", {kbRight, kbLeft}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ListRun r(20);
    for (uint16_t k : c.keys) r.h.driver.Key(k);
    r.Run();
    EXPECT_EQ(r.list->Focused, c.focused);
    EXPECT_EQ(r.list->TopItem, c.top);
    EXPECT_EQ(r.bar->Value, c.focused);  // the bar follows the focus
  }
}

TEST(ListViewer, SpaceSelectsEnterIsLeftToTheDialog) {
  ListRun r(3);
  r.d.Insert(new TButton(TRect(25, 2, 35, 4), "O~K~", cmOK, bfDefault));
  r.d.SelectNext(false);  // back to the list
  // Space broadcasts item 1, while Enter passes through the list to the default button and ends
  // the dialog with cmOK. A list that also took Enter would add a second entry to chosen.
  r.h.driver.Key(kbDown).Key(kbSpace).Key(kbEnter);
  // Run is not used here, since it discards the result that this test needs.
  EXPECT_EQ(TProgram::DeskTop->ExecView(&r.d), cmOK);
  EXPECT_EQ(r.chosen, std::vector<int>{1});
}

TEST(ListViewer, ColoursByState) {
  ListRun r(3, {"alpha", "a text much longer than the list is wide", "gamma"});
  // The list is 18 columns wide: one blank column and 17 characters of text, which cuts the second
  // item after "longe".
  r.h.driver.Then([&] {
    auto& s = r.h.driver;
    EXPECT_EQ(s.Row(3).substr(2, 18), " alpha            ");
    EXPECT_EQ(s.Row(4).substr(2, 18), " a text much longe");  // width - 1 characters of text
    EXPECT_EQ(s.AttrAt(2, 3), 0x2F);  // focused, in an active list: the blank column too
    EXPECT_EQ(s.AttrAt(19, 3), 0x2F);
    EXPECT_EQ(s.AttrAt(5, 4), 0x30);   // the rest
    EXPECT_EQ(s.AttrAt(5, 7), 0x30);   // rows below the last item
    EXPECT_EQ(s.CharAt(20, 3), 0x1E);  // the bar shows while the list is active
  });
  r.h.driver.Key(kbTab).Then([&] {  // the focus leaves: the focused item shows as selected
    EXPECT_EQ(r.h.driver.AttrAt(5, 3), 0x3E);
    EXPECT_EQ(r.h.driver.AttrAt(5, 4), 0x30);
  });
  r.Run();
}

TEST(ListViewer, EmptyListSaysSo) {
  ListRun r(0);
  r.h.driver.Then([&] {
    EXPECT_EQ(r.h.driver.Row(3).substr(2, 18), " <empty>          ");
    EXPECT_EQ(r.h.driver.AttrAt(3, 3), 0x30);
  });
  // Focused stays 0 although there is no item 0, so code using it must look at Range first.
  r.h.driver.Key(kbDown).Key(kbSpace).Key(kbCtrlPgDn);  // keys on an empty list change nothing
  r.Run();
  EXPECT_EQ(r.list->Focused, 0);
  EXPECT_EQ(r.list->Range, 0);
  EXPECT_TRUE(r.chosen.empty());
}

TEST(ListViewer, Mouse) {
  struct Case {
    const char* name;
    int n;
    std::function<void(TMemoryDriver&)> mouse;
    int focused, top;
    std::vector<int> chosen;
  };
  // A wheel notch scrolls three rows and takes the focus along. With 7 items in 5 rows the top
  // cannot pass 2, so the second notch moves the focus on to 5 instead. A notch over the bar
  // changes its value by three, and the list scrolls only if the new focus is out of view. Row 7
  // with 3 items would be index 4, which is held to 2.
  const std::vector<Case> cases = {
      {"click on the third row", 20, [](auto& m) { m.Click(6, 5); }, 2, 0, {}},
      {"click below the last item", 3, [](auto& m) { m.Click(6, 7); }, 2, 0, {}},
      {"drag follows",
       20,
       [](auto& m) { m.Press(6, 3).Move(6, 4).Move(6, 6).Release(6, 6); },
       3,
       0,
       {}},
      {"double click focuses and selects", 20, [](auto& m) { m.DoubleClick(6, 4); }, 1, 0, {1}},
      {"wheel down scrolls three rows", 20, [](auto& m) { m.Wheel(6, 4, 1); }, 3, 3, {}},
      {"wheel down, then up",
       20,
       [](auto& m) { m.Wheel(6, 4, 1).Wheel(6, 4, 1).Wheel(6, 4, -1); },
       3,
       3,
       {}},
      {"wheel at the end moves the focus",
       7,
       [](auto& m) { m.Wheel(6, 4, 1).Wheel(6, 4, 1); },
       5,
       2,
       {}},
      {"wheel on the scroll bar", 20, [](auto& m) { m.Wheel(20, 5, 1); }, 3, 0, {}},
      {"scroll bar arrow", 20, [](auto& m) { m.Click(20, 7).Click(20, 7); }, 2, 0, {}},
      {"scroll bar thumb to the end",
       20,
       [](auto& m) { m.Press(20, 4).Move(20, 6).Release(20, 6); },
       19,
       15,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ListRun r(c.n);
    r.d.SelectNext(false);  // the focus on the input line: clicks must bring it to the list
    c.mouse(r.h.driver);
    r.Run();
    EXPECT_EQ(r.list->Focused, c.focused);
    EXPECT_EQ(r.list->TopItem, c.top);
    // Only the double click fills chosen; single clicks, drags and the wheel move the focus
    // without selecting.
    EXPECT_EQ(r.chosen, c.chosen);
    // Clicks bring the focus to the list; the wheel scrolls it where the focus is.
    if (std::string(c.name).find("wheel") == std::string::npos) {
      EXPECT_EQ(r.d.Current, r.list);
    } else {
      EXPECT_EQ(r.d.Current, r.line);
    }
  }
}

TEST(ListViewer, TwoColumnsFillDownThenAcross) {
  HeadlessApp h;
  auto* d = new TDialog(TRect(0, 0, 30, 8), "");
  // With 3 rows, items 0 to 2 fill the first column and 3 and 4 the second. The divider is the
  // last of the first column's 11 cells, at screen column 2 + 10 = 12.
  auto* list = new TListBox(TRect(2, 2, 22, 5), 2, nullptr);  // 20 x 3: columns 11 wide
  auto items = std::make_unique<TCollection>(5, 5);
  for (const char* s : {"item 0", "item 1", "item 2", "item 3", "item 4"})
    items->Insert(std::string(s));
  list->NewList(std::move(items));
  d->Insert(list);
  TProgram::DeskTop->Insert(d);
  h.Show();
  EXPECT_EQ(h.driver.Row(3).substr(2, 20), " item 0   \xB3 item 3  ");
  EXPECT_EQ(h.driver.Row(5).substr(2, 20), " item 2   \xB3         ");
  EXPECT_EQ(h.driver.AttrAt(12, 3), 0x31);  // divider colour
  TEvent e;
  e.What = evKeyDown;
  // Right moves by one column, which is 3 items: from 0 to 3, and then to 6, which does not exist.
  e.KeyDown.KeyCode = kbRight;
  list->HandleEvent(e);
  EXPECT_EQ(list->Focused, 3);
  // A handled event comes back cleared, so What has to be set again before the event is sent a
  // second time.
  e.What = evKeyDown;
  list->HandleEvent(e);
  EXPECT_EQ(list->Focused, 4);  // held to the last item
}

TEST(ListViewer, ScrollBarShowsOnlyWhileTheListIsActive) {
  HeadlessApp h;
  auto* d = new TDialog(TRect(0, 0, 30, 10), "");
  auto* bar = new TScrollBar(TRect(20, 2, 21, 7));
  d->Insert(bar);
  auto* list = new TListBox(TRect(2, 2, 20, 7), 1, bar);
  d->Insert(list);
  EXPECT_FALSE(bar->State & sfVisible);  // the dialog is not active yet
  TProgram::DeskTop->Insert(d);
  EXPECT_TRUE(bar->State & sfVisible);
  auto* other = new TDialog(TRect(40, 0, 60, 10), "");
  TProgram::DeskTop->Insert(other);  // takes the selection from d
  EXPECT_FALSE(bar->State & sfVisible);
}

TEST(ListBox, NewListDisposesOfThePreviousListAndTheBoxOfItsLast) {
  // Counts living collections. It is static because a local class cannot use the automatic
  // variables of the function around it.
  static int alive = 0;
  struct Counted : TCollection {
    Counted() : TCollection(5, 5) { ++alive; }
    ~Counted() override { --alive; }
  };
  HeadlessApp h;
  auto a = std::make_unique<Counted>();
  a->Insert(std::string("x"));
  auto b = std::make_unique<Counted>();
  for (const char* s : {"p", "q", "r"}) b->Insert(std::string(s));
  // Kept as a plain pointer for comparison, since b is empty once it has been moved into the box.
  const TCollection* shown = b.get();
  {
    // The inner block ends the box's life before the last check, so its destructor has to have
    // released the final collection.
    TListBox box(TRect(0, 0, 10, 2), 1, nullptr);
    box.NewList(std::move(a));
    EXPECT_EQ(alive, 2);
    box.NewList(std::move(b));
    EXPECT_EQ(alive, 1);  // a went
    EXPECT_EQ(box.List(), shown);
    EXPECT_EQ(box.Range, 3);
    EXPECT_EQ(box.Focused, 0);
    EXPECT_EQ(box.GetText(1, 10), "q");
    EXPECT_EQ(box.GetText(7, 10), "");  // past the end: nothing, no crash
    // A null list is allowed: it disposes of the current collection and leaves a box with no
    // items.
    box.NewList(nullptr);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(box.Range, 0);
    EXPECT_EQ(box.GetText(0, 10), "");
    box.NewList(std::make_unique<Counted>());
  }
  EXPECT_EQ(alive, 0);  // the list shown last went with the box
}

TEST(ListBox, DataIsTheFocusedIndex) {
  ListRun r(10);
  EXPECT_EQ(r.list->DataSize(), 2u);
  int16_t v = 7;
  // Scrolls by the least that shows item 7 in the last of five rows: 7 - 4 = 3.
  r.list->SetData(&v);
  EXPECT_EQ(r.list->Focused, 7);
  EXPECT_EQ(r.list->TopItem, 3);
  v = 99;
  r.list->SetData(&v);  // held to the range
  EXPECT_EQ(r.list->Focused, 9);
  // Starts outside the valid range, so a GetData that wrote nothing would be noticed.
  int16_t out = -1;
  r.list->GetData(&out);
  EXPECT_EQ(out, 9);
}

}  // namespace

namespace {

TEST(ListViewer, AnyInputKeepsTheFocusInRangeAndInView) {
  const uint16_t keys[] = {kbUp,  kbDown,     kbPgUp,     kbPgDn, kbHome,
                           kbEnd, kbCtrlPgUp, kbCtrlPgDn, kbSpace};
  uint32_t seed = 11;
  for (int rows : {1, 2, 5}) {
    for (int n : {0, 1, 7, 40}) {
      SCOPED_TRACE(std::to_string(rows) + " rows, " + std::to_string(n) + " items");
      HeadlessApp h;
      TDialog d(TRect(0, 0, 30, 10), "");
      auto* bar = new TScrollBar(TRect(20, 1, 21, 1 + rows));
      d.Insert(bar);
      auto* list = new TListBox(TRect(2, 1, 20, 1 + rows), 1, bar);
      auto items = std::make_unique<TCollection>(10, 10);
      for (int i = 0; i < n; ++i) items->Insert(std::to_string(i));
      list->NewList(std::move(items));
      d.Insert(list);
      for (int i = 0; i < 300; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Values 0 to 8 index the nine keys, 9 turns the wheel, 10 clicks in the list's columns
        // and 11 clicks an end of the scroll bar. The clicks of value 10 cover six rows, so with
        // fewer rows some land below the list.
        uint32_t r = (seed >> 16) % 12;
        if (r < 9)
          h.driver.Key(keys[r]);
        else if (r == 9)
          h.driver.Wheel(5, 2, (seed & 0x100) ? 1 : -1);
        else if (r == 10)
          h.driver.Click(5, 2 + static_cast<int>((seed >> 8) % 6));
        else
          h.driver.Click(20, (seed & 0x100) ? 2 : 1 + rows);
      }
      h.driver.Then([&] {
        EXPECT_GE(list->Focused, 0);
        EXPECT_LE(list->Focused, std::max(0, n - 1));
        EXPECT_GE(list->TopItem, 0);
        // An empty list has no item to keep in view, so just the range checks above apply to it.
        if (n > 0) {
          EXPECT_LE(list->TopItem, list->Focused);
          EXPECT_LT(list->Focused, list->TopItem + rows);
          EXPECT_EQ(bar->Value, list->Focused);
        }
      });
      h.driver.Key(kbEsc);
      TProgram::DeskTop->ExecView(&d);
      // Taken out of the dialog first, so that d holds no pointer to the list when it is deleted
      // and does not dispose of it again.
      d.Remove(list);
      delete list;  // the collection stays with this test
    }
  }
}

}  // namespace
