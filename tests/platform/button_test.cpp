#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework_fixture.h"

namespace {

const std::string kLower = "\xDC", kFull = "\xDB";
std::string Top(int n) {
  return std::string(n, '\xDF');
}

TEST(Button, LayoutForWidthsAndHeights) {
  struct Case {
    int w, h;
    const char* title;
    uint8_t flags;
    std::vector<std::string> rows;
  };
  const std::vector<Case> cases = {
      {8, 2, "~O~k", bfNormal, {"   Ok  " + kLower, "  " + Top(6)}},
      {9, 2, "~C~ancel", bfNormal, {"  Cancel" + kLower, "  " + Top(7)}},
      {8, 2, "~C~ancel", bfNormal, {"  Cance" + kLower, "  " + Top(6)}},  // cut at the face
      {10, 2, "~O~k", bfNormal, {"    Ok   " + kLower, "  " + Top(8)}},
      {11, 2, "~O~k", bfLeftJust, {"  Ok      " + kLower, "  " + Top(9)}},
      {12,
       3,
       "~C~ancel",
       bfNormal,
       {"   Cancel  " + kLower, std::string(11, ' ') + kFull, "  " + Top(10)}},
      {10,
       3,
       "~Y~es",
       bfNormal,
       {"   Yes   " + kLower, std::string(9, ' ') + kFull, "  " + Top(8)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " " + c.title);
    HeadlessApp h;
    auto* d = new TDialog(TRect(0, 0, 30, 8), "");
    d->Insert(new TButton(TRect(2, 2, 2 + c.w, 2 + c.h), c.title, cmYes, c.flags));
    d->Insert(new TInputLine(TRect(2, 6, 10, 7), 5));  // holds the focus
    TProgram::DeskTop->Insert(d);
    h.Show();
    for (int y = 0; y < c.h; ++y) EXPECT_EQ(h.driver.Row(3 + y).substr(2, c.w), c.rows[y]) << y;
    // Column 0 and the shadow are in the shadow colour, the face in the normal one.
    EXPECT_EQ(h.driver.AttrAt(2, 3), 0x70);
    EXPECT_EQ(h.driver.AttrAt(2 + c.w - 1, 3), 0x70);
    EXPECT_EQ(h.driver.AttrAt(3, 3), 0x20);
  }
}

TEST(Button, DrawStateDrawsWhereOriginAndSizeSay) {
  // A derived button drawing its face one row lower and one row shorter than itself.
  struct Lowered : TButton {
    using TButton::TButton;
    void Draw() override {
      Origin.y += 1;
      Size.y -= 1;
      DrawState(false);
      Origin.y -= 1;
      Size.y += 1;
    }
  };
  HeadlessApp h;
  auto* d = new TDialog(TRect(0, 0, 30, 8), "");
  d->Insert(new Lowered(TRect(2, 2, 12, 5), "~Y~es", cmYes, bfNormal));
  d->Insert(new TInputLine(TRect(2, 6, 10, 7), 5));
  TProgram::DeskTop->Insert(d);
  h.Show();
  EXPECT_EQ(h.driver.Row(3).substr(2, 10), std::string(10, ' '));  // the dialog shows through
  EXPECT_EQ(h.driver.Row(4).substr(2, 10), "   Yes   " + kLower);
  EXPECT_EQ(h.driver.Row(5).substr(2, 10), "  " + Top(8));
}

TEST(Button, ColoursFollowFocusAndDefaultRole) {
  HeadlessApp h;
  TDialog d(TRect(0, 0, 40, 8), "");
  auto* ok = new TButton(TRect(2, 2, 12, 4), "~O~K", cmOK, bfDefault);
  auto* no = new TButton(TRect(14, 2, 24, 4), "~N~o", cmNo, bfNormal);
  d.Insert(new TInputLine(TRect(2, 5, 10, 6), 5));
  d.Insert(ok);
  d.Insert(no);
  // Face and shortcut attributes of OK (title at column 6) and No (title at 18), screen row 3.
  auto faces = [&](uint8_t okFace, uint8_t okKey, uint8_t noFace, uint8_t noKey) {
    EXPECT_EQ(h.driver.AttrAt(3, 3), okFace);
    EXPECT_EQ(h.driver.AttrAt(6, 3), okKey);
    EXPECT_EQ(h.driver.AttrAt(15, 3), noFace);
    EXPECT_EQ(h.driver.AttrAt(18, 3), noKey);
  };
  h.driver.Then([&] {  // focus on No: it is selected and the default
    EXPECT_TRUE(no->AmDefault);
    EXPECT_FALSE(ok->AmDefault);
    faces(0x20, 0x2E, 0x2F, 0x2E);
  });
  h.driver.Key(kbTab).Then([&] {  // focus on the input line: OK is the default again
    EXPECT_TRUE(ok->AmDefault);
    EXPECT_FALSE(no->AmDefault);
    faces(0x2B, 0x2E, 0x20, 0x2E);
  });
  h.driver.Key(kbEsc);
  EXPECT_EQ(TProgram::DeskTop->ExecView(&d), cmCancel);
}

TEST(Button, MousePressesOnReleaseInsideTheFaceOnly) {
  struct Case {
    const char* name;
    std::function<void(TMemoryDriver&)> mouse;
    uint16_t expected;
  };
  // The button covers screen columns 10..19, rows 3..4; its face is columns 11..18, row 3.
  const std::vector<Case> cases = {
      {"click on the face", [](auto& m) { m.Click(14, 3); }, cmYes},
      {"click on the shadow column", [](auto& m) { m.Click(10, 3); }, cmCancel},
      {"click on the bottom row", [](auto& m) { m.Click(14, 4); }, cmCancel},
      {"released outside", [](auto& m) { m.Press(14, 3).Move(25, 3).Release(25, 3); }, cmCancel},
      {"dragged out and back",
       [](auto& m) { m.Press(14, 3).Move(25, 3).Move(12, 3).Release(12, 3); }, cmYes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessApp h;
    TDialog d(TRect(0, 0, 40, 8), "");
    d.Insert(new TButton(TRect(10, 2, 20, 4), "~Y~es", cmYes, bfNormal));
    auto* line = new TInputLine(TRect(2, 6, 10, 7), 5);
    d.Insert(line);
    c.mouse(h.driver);
    h.driver.Then([&] { EXPECT_EQ(d.Current, line); });  // a click leaves the focus alone
    h.driver.Key(kbEsc);
    EXPECT_EQ(TProgram::DeskTop->ExecView(&d), c.expected);
  }
}

// An event source that, on F1, runs a loop of its own that takes the mouse release, as the
// help window does.
class ReleaseTakingApp : public TApplication {
 public:
  using TApplication::TApplication;
  void GetEvent(TEvent& event) override {
    TApplication::GetEvent(event);
    if (event.What == evKeyDown && event.KeyDown.KeyCode == kbF1) {
      do {
        TApplication::GetEvent(event);
      } while (event.What != evMouseUp);
      event.What = evNothing;
    }
  }
};

TEST(Button, APressWhoseReleaseAnotherLoopTookEndsWithoutPressing) {
  TMemoryDriver driver;
  TScreen::Init(&driver);
  {
    ReleaseTakingApp app;
    TDialog d(TRect(0, 0, 40, 8), "");
    d.Insert(new TButton(TRect(10, 2, 20, 4), "~Y~es", cmYes, bfNormal));
    // Held on the face, F1, released in the other loop; then a click elsewhere.
    driver.Press(14, 3).Key(kbF1).Release(14, 3).Click(30, 6).Key(kbEsc);
    EXPECT_EQ(TProgram::DeskTop->ExecView(&d), cmCancel);
    EXPECT_TRUE(driver.ScriptDone());
  }
  TScreen::Driver = nullptr;
}

TEST(Button, ShowsPressedWhileHeld) {
  HeadlessApp h;
  TDialog d(TRect(0, 0, 40, 8), "");
  d.Insert(new TButton(TRect(10, 2, 20, 4), "~Y~es", cmYes, bfNormal));
  h.driver.Press(14, 3).Then([&] {
    EXPECT_EQ(h.driver.Row(3).substr(10, 10), "    Yes   ");  // the title moves one column right
    EXPECT_EQ(h.driver.AttrAt(11, 3), 0x70);                  // columns 0-1 in the shadow colour
    EXPECT_EQ(h.driver.AttrAt(19, 3), 0x2F);                  // the face reaches the last column
    EXPECT_EQ(h.driver.Row(4).substr(10, 10), std::string(10, ' '));
  });
  h.driver.Release(14, 3);
  EXPECT_EQ(TProgram::DeskTop->ExecView(&d), cmYes);
}

TEST(Button, FollowsTheCommandSet) {
  HeadlessApp h;
  TView::DisableCommand(cmYes);
  TDialog d(TRect(0, 0, 40, 8), "");
  auto* yes = new TButton(TRect(10, 2, 20, 4), "~Y~es", cmYes, bfDefault);
  d.Insert(yes);
  d.Insert(new TInputLine(TRect(2, 6, 10, 7), 5));
  EXPECT_TRUE(yes->State & sfDisabled);  // born disabled
  h.driver.Then([&] { EXPECT_EQ(h.driver.AttrAt(14, 3), 0x78); });
  h.driver.Key(kbEnter).Key(kbAltY).Click(14, 3).Then([&] { TView::EnableCommand(cmYes); });
  h.driver.Move(0, 24, 0).Then([&] {  // any input lets the loop announce the change
    EXPECT_FALSE(yes->State & sfDisabled);
    EXPECT_EQ(h.driver.AttrAt(14, 3), 0x2B);
  });
  h.driver.Key(kbEnter);
  EXPECT_EQ(TProgram::DeskTop->ExecView(&d), cmYes);
}

TEST(Button, BroadcastButtonAndRecordHistory) {
  HeadlessApp h;
  struct Log : TView {
    explicit Log(std::vector<std::pair<uint16_t, void*>>* l) : TView(TRect(0, 0, 1, 1)), log(l) {
      EventMask |= evBroadcast;
    }
    void HandleEvent(TEvent& e) override {
      if (e.What == evBroadcast) log->emplace_back(e.Message.Command, e.Message.InfoPtr);
    }
    std::vector<std::pair<uint16_t, void*>>* log;
  };
  std::vector<std::pair<uint16_t, void*>> log;
  TGroup g(TRect(0, 0, 20, 5));
  g.Insert(new Log(&log));
  auto* b = new TButton(TRect(0, 1, 10, 3), "~G~o", 300, bfBroadcast);
  g.Insert(b);
  b->Press();
  EXPECT_EQ(log, (std::vector<std::pair<uint16_t, void*>>{{cmRecordHistory, nullptr}, {300, b}}));
}

TEST(Button, MarkersShowFocusAndDefaultWithoutColours) {
  HeadlessApp h(80, 25, 2);  // a terminal without colours
  ASSERT_TRUE(ShowMarkers);
  TDialog d(TRect(0, 0, 40, 12), "");
  auto* line = new TInputLine(TRect(2, 8, 12, 9), 5);
  d.Insert(line);
  d.Insert(new TButton(TRect(2, 2, 12, 4), "~O~K", cmOK, bfDefault));
  d.Insert(new TButton(TRect(14, 2, 24, 4), "~N~o", cmNo, bfNormal));
  auto* list = new TListBox(TRect(26, 2, 36, 5), 1, nullptr);
  auto items = std::make_unique<TCollection>(2, 2);
  items->Insert(std::string("one"));
  items->Insert(std::string("two"));
  list->NewList(std::move(items));
  d.Insert(list);
  d.SelectNext(true);  // from the list, wrapping to the input line
  // No shadow glyphs without colours; markers around the title and the focused item.
  h.driver.Then([&] {  // on the input line: OK is the default, the list item just selected
    EXPECT_EQ(h.driver.Row(3).substr(2, 10), " \x1A  OK  \x1B ");
    EXPECT_EQ(h.driver.Row(3).substr(14, 10), "    No    ");
    EXPECT_EQ(h.driver.Row(3).substr(26, 10), "\x1Aone     \x1B");
  });
  h.driver.Key(kbTab).Then([&] {  // on OK
    EXPECT_EQ(h.driver.Row(3).substr(2, 10), " \xAF  OK  \xAE ");
  });
  h.driver.Key(kbTab).Then([&] {  // on No, which takes the default role
    EXPECT_EQ(h.driver.Row(3).substr(2, 10), "    OK    ");
    EXPECT_EQ(h.driver.Row(3).substr(14, 10), " \xAF  No  \xAE ");
  });
  h.driver.Key(kbTab).Then([&] {  // on the list
    EXPECT_EQ(h.driver.Row(3).substr(26, 10), "\xAFone     \xAE");
    EXPECT_EQ(h.driver.Row(3).substr(2, 10), " \x1A  OK  \x1B ");
  });
  h.driver.Key(kbEsc);
  TProgram::DeskTop->ExecView(&d);
}

}  // namespace
