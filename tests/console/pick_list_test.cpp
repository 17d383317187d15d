/*
 * Drives the pick list dialog and the list panel through scripted input on an in-memory screen.
 * PickFromList blocks until its dialog ends, so each test queues its keys, clicks and Then checks
 * first and makes the call last; the checks run in their place in the script, while the dialog is
 * still open. The panel tests build a dialog by hand to watch the broadcasts that the panel sends
 * and receives.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "dialogs/pick_list.h"
#include "filedlg/list_panel.h"

namespace {

// Items of 5, 2 and 7 characters: W = 28, the dialog 28 x 14 centred on the desktop.
const std::vector<std::string> kItems = {"ALPHA", "B2", "< NEW >"};
// Turns a position inside the 28 x 14 dialog into a screen position. The desktop has 23 rows
// starting at row 1, so At(0, 0) is column 26, row 5.
TPoint At(int x, int y) {
  return {(80 - 28) / 2 + x, 1 + (23 - 14) / 2 + y};
}

// Numbers items from 1 and answers an empty text outside the list, which is how the dialog learns
// where the list ends. The items are captured by value, so a temporary such as Source({}) may go
// before the dialog asks. The asked vector is held by pointer and must outlive the source.
ListItemSource Source(const std::vector<std::string>& items, std::vector<int>* asked = nullptr) {
  return [items, asked](int16_t n) {
    if (asked) asked->push_back(n);
    return n >= 1 && n <= static_cast<int>(items.size()) ? items[n - 1] : std::string();
  };
}

TEST(PickList, WorkedExampleLayout) {
  HeadlessKit h;
  h.driver.Then([&] {
    EXPECT_EQ(h.driver.Row(At(0, 0).y).substr(At(0, 0).x, 28).substr(0, 1), "\xC9");
    // The message has 15 characters in 26 inner columns: 5 blanks go to the left and the odd sixth
    // to the right.
    EXPECT_EQ(h.driver.Row(At(0, 2).y).substr(At(1, 2).x, 26), "     Change PassWord      ");
    // The list from row 5, one blank column before each item; the buttons at the right.
    EXPECT_EQ(h.driver.Row(At(0, 5).y).substr(At(3, 5).x, 9), " ALPHA   ");
    EXPECT_EQ(h.driver.Row(At(0, 7).y).substr(At(3, 7).x, 9), " < NEW > ");
    EXPECT_EQ(h.driver.Row(At(0, 6).y).substr(At(15, 6).x, 10), "\xBA  Edit  \xBA");
    EXPECT_EQ(h.driver.Row(At(0, 10).y).substr(At(15, 10).x, 10), "\xF9  Cont  \xF9");
  });
  h.driver.Key(kbEsc);
  EXPECT_EQ(PickFromList("x", "Change PassWord", "PassWord ?", "", Source(kItems)), 0);
}

// Enter, Edit and a double click answer the item's number counted from 1, and the focus starts on
// the first item. Cont, Esc and the close box answer 0, even after the focus has moved.
TEST(PickList, Endings) {
  struct Case {
    const char* name;
    std::function<void(TMemoryDriver&)> script;
    int16_t result;
  };
  const Case cases[] = {
      {"Enter at once", [](TMemoryDriver& d) { d.Key(kbEnter); }, 1},
      {"Down Down Enter", [](TMemoryDriver& d) { d.Key(kbDown).Key(kbDown).Key(kbEnter); }, 3},
      {"Down then Edit by its letter", [](TMemoryDriver& d) { d.Key(kbDown).Key(kbAltE); }, 2},
      {"double click the first", [](TMemoryDriver& d) { d.DoubleClick(At(5, 5).x, At(5, 5).y); },
       1},
      {"double click the third", [](TMemoryDriver& d) { d.DoubleClick(At(5, 7).x, At(5, 7).y); },
       3},
      {"Cont", [](TMemoryDriver& d) { d.Key(kbAltC); }, 0},
      {"Esc after moving", [](TMemoryDriver& d) { d.Key(kbDown).Key(kbEsc); }, 0},
      {"close box", [](TMemoryDriver& d) { d.Click(At(3, 0).x, At(3, 0).y); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new kit for each case keeps unread input of one script from reaching the next dialog.
    HeadlessKit h;
    c.script(h.driver);
    EXPECT_EQ(PickFromList("x", "Change PassWord", "PassWord ?", "", Source(kItems)), c.result);
  }
}

// Three items give four questions: the fourth gets the empty text and ends the reading. Each
// number is asked once, in order.
TEST(PickList, AsksTheSourceUpToTheFirstEmptyTextOnly) {
  HeadlessKit h;
  std::vector<int> asked;
  h.driver.Key(kbEsc);
  PickFromList("x", "m", "t", "", Source(kItems, &asked));
  EXPECT_EQ(asked, (std::vector<int>{1, 2, 3, 4}));
}

TEST(PickList, AnEmptyListStillAnswers) {
  HeadlessKit h;
  // One script serves two dialogs in turn: Enter ends the first and Esc the second. Enter answers
  // 1 although there is no item, so a caller must be ready for a number without an item behind it.
  h.driver.Key(kbEnter).Key(kbEsc);
  EXPECT_EQ(PickFromList("x", "m", "t", "", Source({})), 1);
  EXPECT_EQ(PickFromList("x", "m", "t", "", Source({})), 0);
}

TEST(PickList, TwentyFiveItemsScroll) {
  HeadlessKit h;
  std::vector<std::string> many;
  for (int i = 1; i <= 25; ++i) many.push_back("PW" + std::to_string(100 + i));
  // The longest item has 5 characters instead of 7, so the dialog is 26 wide and starts at column
  // 27. Text begins at its column 4, after the blank, which makes the first item column 31, row
  // 10.
  TPoint first = {(80 - 26) / 2 + 4, 1 + (23 - 14) / 2 + 5};
  h.driver.Then([&] {
    EXPECT_EQ(h.driver.Row(first.y + 6).substr(first.x, 5), "PW107");
    EXPECT_EQ(h.driver.Row(first.y + 7).substr(first.x, 5), "     ");  // seven rows visible
  });
  // Nine steps down from item 1 reach item 10. Seven rows are visible, so the list scrolls by
  // three and PW110 takes the bottom row, where PW107 stood.
  for (int i = 0; i < 9; ++i) h.driver.Key(kbDown);
  h.driver.Then([&] { EXPECT_EQ(h.driver.Row(first.y + 6).substr(first.x, 5), "PW110"); });
  h.driver.Key(kbEnter);
  EXPECT_EQ(PickFromList("x", "m", "t", "", Source(many)), 10);
}

// A 250-character command: the dialog stops at the desktop's width; the item is cut in the
// list only, and "< NEW >" and both buttons stay on the screen.
TEST(PickList, NeverWiderThanTheDesktop) {
  HeadlessKit h;
  const std::string longCommand = "NET USE " + std::string(242, 'X');
  h.driver.Then([&] {
    EXPECT_EQ(h.driver.CharAt(0, 5), 0xC9) << h.driver.Text();  // 80 wide, from column 0
    EXPECT_EQ(h.driver.CharAt(79, 5), 0xBB);
    EXPECT_EQ(h.driver.Row(10).substr(3, 10), " NET USE X");
    EXPECT_EQ(h.driver.Row(11).substr(3, 9), " < NEW > ");
    EXPECT_NE(h.driver.Row(11).find("  Edit  "), std::string::npos) << h.driver.Text();
    EXPECT_NE(h.driver.Row(15).find("  Cont  "), std::string::npos);
  });
  // Choosing the second item shows that the cut entry above it does not disturb the numbering.
  h.driver.Key(kbDown).Key(kbEnter);
  EXPECT_EQ(PickFromList("x", "m", "t", "", Source({longCommand, "< NEW >"})), 2);
}

// 25 short commands (no "< NEW >"): wide enough for the message's lines, which stay above the
// list; with fewer the Part's width already holds them.
TEST(PickList, WideEnoughForItsMessage) {
  // Both lines have 24 characters, which with the two frame columns need a width of 26.
  const std::string message = "Change commands executed\r after any DLOAD attempt";
  std::vector<std::string> commands;
  for (int i = 1; i <= 25; ++i) commands.push_back("C" + std::to_string(i));
  struct Case {
    const char* Name;
    std::vector<std::string> Items;
    int Width;
  };
  // One command gives way to "< NEW >", so the list still has 25 items; the 7-character entry
  // alone raises the width to 28.
  std::vector<std::string> withNew(commands.begin(), commands.begin() + 24);
  withNew.push_back("< NEW >");
  const Case cases[] = {{"25 short commands", commands, 26}, {"24 and < NEW >", withNew, 28}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    HeadlessKit h;
    const int x0 = (80 - c.Width) / 2, y0 = 1 + (23 - 14) / 2;
    h.driver.Then([&] {
      EXPECT_EQ(h.driver.CharAt(x0, y0), 0xC9) << h.driver.Text();
      EXPECT_EQ(h.driver.CharAt(x0 + c.Width - 1, y0), 0xBB);
      EXPECT_NE(h.driver.Row(y0 + 2).find("Change commands executed"), std::string::npos);
      // The second line is expected at the first inner column in both widths, so it is not centred
      // in the wider dialog.
      EXPECT_EQ(h.driver.Row(y0 + 3).substr(x0 + 1, 24), " after any DLOAD attempt");
      EXPECT_EQ(h.driver.Row(y0 + 5).substr(x0 + 3, 4), " C1 ");
    });
    h.driver.Key(kbEsc);
    EXPECT_EQ(PickFromList("x", message, "Command", "", Source(c.Items)), 0);
  }
}

TEST(ListPanelChoice, AnotherChooseCommandIsABroadcastThatDoesNotEndTheDialog) {
  HeadlessKit h;
  auto items = std::make_unique<TCollection>(10, 10);
  items->Insert(std::string("ONE"));
  items->Insert(std::string("TWO"));
  TDialog d(TRect(0, 0, 30, 12), "t");
  auto* panel = new ListPanel(TRect(2, 2, 20, 10), "~L~ist", std::move(items), 1005, 0, 0);
  d.Insert(panel);
  std::string chosen;
  // Stands in for a dialog that reacts to the choice. It has no size, so it takes no room on the
  // screen, and it must add evBroadcast to its mask to be sent broadcasts. The text is copied out
  // during the event, since InfoPtr is just a pointer to the sender's string.
  struct Catcher : TView {
    std::string* out;
    Catcher(std::string* o) : TView(TRect(0, 0, 0, 0)), out(o) { EventMask |= evBroadcast; }
    void HandleEvent(TEvent& e) override {
      if (e.What == evBroadcast && e.Message.Command == 1005) {
        *out = *static_cast<std::string*>(e.Message.InfoPtr);
        ClearEvent(e);
      }
    }
  };
  d.Insert(new Catcher(&chosen));
  h.driver.Key(kbDown).Key(kbEnter).Then([&] { EXPECT_EQ(chosen, "TWO"); }).Key(kbEsc);
  EXPECT_EQ(TProgram::DeskTop->ExecView(&d), cmCancel);
  // The panel counts from 0, unlike PickFromList: "TWO" is index 1, and GetData writes the same
  // index as a 16-bit number.
  EXPECT_EQ(panel->ListBox->FocusedIndex, 1);
  int16_t data = 0;
  panel->GetData(&data);
  EXPECT_EQ(data, 1);
}

TEST(ListPanelChoice, ANewListComesByBroadcastAndTheOneShownBeforeGoes) {
  // Counts the collections that exist, so the test can tell when the panel frees one. It is static
  // because a member function of a local class cannot use the enclosing function's automatic
  // variables.
  static int alive = 0;
  struct Counted : TCollection {
    explicit Counted(std::vector<std::string> texts) : TCollection(5, 5) {
      ++alive;
      for (auto& t : texts) Insert(std::move(t));
    }
    ~Counted() override { --alive; }
  };
  constexpr uint16_t kNewList = 1003;
  {
    HeadlessKit h;
    TDialog d(TRect(0, 0, 30, 12), "t");
    auto* panel = new ListPanel(TRect(2, 2, 20, 10), "~L~ist",
                                std::make_unique<Counted>(std::vector<std::string>{"ONE"}), cmOK, 0,
                                kNewList);
    d.Insert(panel);
    // Declared as a pointer to TCollection, not Counted, because its address travels as an untyped
    // pointer and the receiver cannot convert it. The panel takes the list by emptying this
    // pointer; the raw copy below still identifies the list afterwards.
    std::unique_ptr<TCollection> next =
        std::make_unique<Counted>(std::vector<std::string>{"A", "B"});
    const TCollection* given = next.get();
    std::unique_ptr<TCollection> other = std::make_unique<Counted>(std::vector<std::string>{"X"});
    Message(panel, evBroadcast, kNewList + 1, &other);  // not its command: left with the sender
    EXPECT_NE(other, nullptr);
    Message(panel, evBroadcast, kNewList, &next);
    EXPECT_EQ(next, nullptr);
    EXPECT_EQ(panel->ListBox->List(), given);
    EXPECT_EQ(panel->ListBox->Range, 2);
    EXPECT_EQ(panel->ListBox->FocusedText, "A");
    EXPECT_EQ(alive, 2);  // "ONE" went; the new list and the one not taken remain
  }
  EXPECT_EQ(alive, 0);  // the list shown last went with the dialog
}

}  // namespace
