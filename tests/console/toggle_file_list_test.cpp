#include "dload/toggle_file_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "definitions/catalogue.h"
#include "dialog_fixture.h"

namespace {

const char* const kMessage =
    "Toggle files to include with enter or ok\r          when done select CONTinue";

// With 40-character items the dialog is 61 x 20, centred at (9, 2) on the 80 x 25 screen: the
// list's rows start at screen row 7, an item's mark in column 13, "~O~k" at (57..66, 7..9).
constexpr int kFirstRow = 7;
constexpr int kMarkColumn = 13;

class ToggleFileListTest : public ::testing::Test {
 protected:
  void SetUp() override { Fill(0); }
  void TearDown() override { Fill(0); }

  // n entries FILE000.TXT, FILE001.TXT, ... all unmarked.
  static void Fill(int n) {
    EmptyCatalogue();
    Catalogue.SelectedCount = 0;
    for (int i = 0; i < n; ++i) {
      char line[64];
      std::snprintf(line, sizeof line, "FILE%03d  TXT     1234  03-07-93   9:05", i);
      Catalogue.Entries[i] = std::make_unique<CatalogueEntry>(CatalogueEntry{' ', line});
    }
    Catalogue.Count = static_cast<int16_t>(n);
  }
  static bool Marked(int i) { return Catalogue.Entries[i]->Mark == SelectionMark; }
  void Run() {
    ToggleFileList(kMessage, "Files", "", CatalogueItem);
    EXPECT_TRUE(h.driver.ScriptDone());
  }
  uint8_t MarkOnRow(int row) const { return h.driver.CharAt(kMarkColumn, kFirstRow + row); }

  HeadlessKit h;
};

TEST_F(ToggleFileListTest, LayoutCentresOnlyTheFirstLineOfTheMessage) {
  Fill(3);
  h.driver.Then([&] {
    EXPECT_EQ(h.driver.Find("Files").y, 2);
    // 40 characters centred in the 59 columns of the text.
    EXPECT_EQ(h.driver.Find("Toggle files to include").x, 10 + (59 - 40) / 2);
    EXPECT_EQ(h.driver.Row(5).substr(10, 14), "          when");
    EXPECT_EQ(h.driver.Row(kFirstRow).substr(kMarkColumn, 10), "  FILE000 ");
    EXPECT_EQ(h.driver.Find("Ok").y, 8);
    EXPECT_EQ(h.driver.Find("Cont").y, 12);
    EXPECT_EQ(h.driver.CharAt(57, 7), 201);  // "~O~k" is the default button
  });
  h.driver.Key(kbEsc);
  Run();
}

TEST_F(ToggleFileListTest, EveryWayOfChoosingTogglesTheFocusedEntry) {
  Fill(5);
  h.driver.Key(kbEnter).Then([&] {
    EXPECT_EQ(MarkOnRow(0), SelectionMark);
    EXPECT_EQ(MarkOnRow(1), ' ');
    EXPECT_EQ(Catalogue.SelectedCount, 1);
  });
  // Twice on the same entry gives its old mark back.
  h.driver.Key(kbDown).Key(kbEnter).Key(kbEnter).Then([&] {
    EXPECT_EQ(MarkOnRow(1), ' ');
    EXPECT_EQ(Catalogue.SelectedCount, 1);
  });
  // Tab to "~O~k" and Enter: entry 1 toggles and the list has the focus again.
  h.driver.Key(kbTab).Key(kbEnter).Key(kbDown).Key(kbEnter).Then([&] {
    EXPECT_EQ(MarkOnRow(1), SelectionMark);
    EXPECT_EQ(MarkOnRow(2), SelectionMark);
  });
  // A click on "~O~k" and a double click on an entry.
  h.driver.Click(60, 8).DoubleClick(20, kFirstRow + 4).Then([&] {
    EXPECT_EQ(MarkOnRow(4), SelectionMark);
  });
  h.driver.Key(kbEsc);
  Run();
  // Entry 2 was toggled by the Down+Enter, then again by the click.
  const bool expected[] = {true, true, false, false, true};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Marked(i), expected[i]) << i;
  EXPECT_EQ(Catalogue.SelectedCount, 3);
}

TEST_F(ToggleFileListTest, ToggleWhileScrolledKeepsTheRowsAndTheHighlight) {
  Fill(40);
  // Ctrl-PgDn focuses entry 39 at the bottom of 14 rows (top 26); three up is entry 36 on row 10.
  h.driver.Key(kbCtrlPgDn).Key(kbUp).Key(kbUp).Key(kbUp).Key(kbEnter).Then([&] {
    EXPECT_EQ(h.driver.Row(kFirstRow).substr(kMarkColumn + 2, 7), "FILE026");
    EXPECT_EQ(MarkOnRow(10), SelectionMark);
    EXPECT_NE(h.driver.AttrAt(kMarkColumn + 3, kFirstRow + 10),
              h.driver.AttrAt(kMarkColumn + 3, kFirstRow + 9));
    EXPECT_EQ(h.driver.AttrAt(kMarkColumn + 3, kFirstRow + 9),
              h.driver.AttrAt(kMarkColumn + 3, kFirstRow + 11));
  });
  // The highlight stayed on entry 36: Up then Enter toggles entry 35.
  h.driver.Key(kbUp).Key(kbEnter).Key(kbEsc);
  Run();
  EXPECT_TRUE(Marked(36));
  EXPECT_TRUE(Marked(35));
  EXPECT_EQ(Catalogue.SelectedCount, 2);
}

TEST_F(ToggleFileListTest, EveryEndingKeepsTheToggles) {
  struct Case {
    const char* name;
    std::function<void(TMemoryDriver&)> end;
  } cases[] = {
      {"esc", [](TMemoryDriver& d) { d.Key(kbEsc); }},
      {"close box", [](TMemoryDriver& d) { d.Click(12, 2); }},
      {"cont button", [](TMemoryDriver& d) { d.Click(60, 12); }},
      {"cont hot key", [](TMemoryDriver& d) { d.Key(kbAltC); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fill(2);
    h.driver.Key(kbEnter);
    c.end(h.driver);
    Run();
    EXPECT_TRUE(Marked(0));
    EXPECT_EQ(Catalogue.SelectedCount, 1);
  }
}

TEST_F(ToggleFileListTest, EmptyListChangesNothing) {
  h.driver.Key(kbEnter).Then([&] { EXPECT_GE(h.driver.Find("Files").x, 0); }).Key(kbEsc);
  Run();
  EXPECT_EQ(Catalogue.SelectedCount, 0);
  EXPECT_EQ(Catalogue.Count, 0);
}

}  // namespace
