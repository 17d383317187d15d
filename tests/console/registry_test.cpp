/*
 * Checks how menu and status declarations become numbered entries, commands and bound procedures.
 * Each test declares into the one registry that Registry() returns, then walks its linked lists or
 * its bindings. The fixture empties that registry before and after each test, since the numbers
 * depend on what was declared earlier. The expected commands are 100 plus the entry's number,
 * except where a marker gives a fixed command.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/registry.h"
#include "app/startup.h"

namespace {

int calls = 0;
void CountCall() {
  ++calls;
}
void Nothing() {}

// The registry hands its records to a menu bar and status line; without them the test frees them.
struct RegistryTest : ::testing::Test {
  void SetUp() override { ResetRegistry(); }
  void TearDown() override {
    // Next is read before the item is freed, then cleared so that disposing of one bar entry can't
    // run on into its siblings. The one-item menu from NewMenu lets DisposeMenu take the entry
    // together with its submenu.
    for (TMenuItem* p = Registry().MenuFirst; p;) {
      TMenuItem* n = p->Next;
      p->Next = nullptr;
      DisposeMenu(NewMenu(p));
      p = n;
    }
    for (TStatusItem* s = Registry().StatusFirst; s;) {
      TStatusItem* n = s->Next;
      delete s;
      s = n;
    }
    ResetRegistry();
  }
  // Separators count as items here, so under ~C~reate index 1 is the line and index 2 is Create
  // ~D~LOAD. The entry passed in must have a submenu.
  std::vector<TMenuItem*> Items(const TMenuItem* bar) {
    std::vector<TMenuItem*> v;
    for (TMenuItem* p = bar->SubMenu->Items; p; p = p->Next) v.push_back(p);
    return v;
  }
};

TEST_F(RegistryTest, TheConsoleDeclarationsGetTheirNumbersAndCommands) {
  // An entry is declared enabled even where the command set holds its command off.
  TView::DisableCommand(104);
  DeclareMenus();
  // The command set is static and outlives this test, so 104 is switched on again at once.
  TView::EnableCommand(104);
  const RegistryState& r = Registry();
  // Thirteen menu entries, the two separators included, and then four status items: 13 + 4 = 17.
  EXPECT_EQ(r.EntryCounter, 17);
  struct Row {
    int bar, item;
    const char* name;
    uint16_t helpCtx, command;
  };
  const Row rows[] = {
      {0, -1, "\xF0", 1, 0},
      {0, 0, "About", 2, 102},
      {1, -1, "~C~reate", 3, 0},
      {1, 0, "Create ~I~D", 4, 104},
      {1, 1, "", 0, 0},
      {1, 2, "Create ~D~LOAD", 6, 106},
      {2, -1, "~E~dit", 7, 0},
      {2, 0, "Edit existing ~I~D", 8, 108},
      // The two entries beyond the first declarations take the next numbers; Quit moves up.
      {2, 1, "Edit existing ~D~LOAD", 9, 109},
      {2, 2, "", 0, 0},
      {2, 3, "~C~heck definitions", 11, 111},
      {3, -1, "~Q~uit", 12, 0},
      {3, 0, "~Q~uit", 13, cmQuit},
  };
  std::vector<TMenuItem*> bar;
  for (TMenuItem* p = r.MenuFirst; p; p = p->Next) bar.push_back(p);
  // Fatal on purpose: the rows below index bar with 0 to 3.
  ASSERT_EQ(bar.size(), 4u);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // An item of -1 means the bar entry itself.
    TMenuItem* p = row.item < 0 ? bar[row.bar] : Items(bar[row.bar])[row.item];
    EXPECT_EQ(p->Name, row.name);
    EXPECT_EQ(p->HelpCtx, row.helpCtx);
    EXPECT_EQ(p->Command, row.command);
    EXPECT_TRUE(p->Param.empty());
    EXPECT_FALSE(p->Disabled);
  }
  EXPECT_EQ(bar[1]->SubMenu->Default, bar[1]->SubMenu->Items);
  // Status items: Alt-X, F1 and F10 on markers, the caption on the zoom marker.
  std::vector<uint16_t> status;
  for (TStatusItem* s = r.StatusFirst; s; s = s->Next) status.push_back(s->Command);
  EXPECT_EQ(status, (std::vector<uint16_t>{cmQuit, cmHelp, cmMenu, cmZoom}));
  EXPECT_EQ(r.StatusFirst->Next->Next->KeyCode, kbF10);
  EXPECT_EQ(r.StatusFirst->KeyCode, kbAltX);
  // Only the six procedures are bound; markers add nothing.
  std::vector<uint16_t> bound;
  for (const CommandBinding& b : r.Bindings) bound.push_back(b.Command);
  EXPECT_EQ(bound, (std::vector<uint16_t>{102, 104, 106, 108, 109, 111}));
}

TEST_F(RegistryTest, StatusItemsConsumeNumbersAndMarkersServeSeveralEntries) {
  AddSubMenu("~A~");
  for (int i = 0; i < 9; ++i) AddMenuItem("x", "", 0, Nothing);
  AddStatusItem("one", 0, MarkerQuit);
  AddStatusItem("two", 0, Nothing);
  AddStatusItem("three", 0, MarkerQuit);
  const RegistryState& r = Registry();
  EXPECT_EQ(r.EntryCounter, 13);
  EXPECT_EQ(r.StatusFirst->Command, cmQuit);
  // The submenu takes 1, the nine items 2 to 10 and the status items 11 to 13, so "two" is 12 and
  // gets command 112.
  EXPECT_EQ(r.StatusFirst->Next->Command, 112);
  EXPECT_EQ(r.StatusLast->Command, cmQuit);
  // Nine menu items and "two"; the two MarkerQuit entries bind nothing.
  EXPECT_EQ(r.Bindings.size(), 10u);
}

TEST_F(RegistryTest, ASeparatorDeclaredFirstIsTheDefaultAndAHintIsKept) {
  AddSubMenu("~F~ile");
  AddMenuLine();
  AddMenuItem("~O~pen", "F3", kbF3, Nothing);
  TMenu* m = Registry().MenuFirst->SubMenu;
  EXPECT_TRUE(m->Default->IsLine());
  EXPECT_EQ(m->Items->Next->Param, "F3");
  EXPECT_EQ(m->Items->Next->KeyCode, kbF3);
}

TEST_F(RegistryTest, MarkersAreToldApartByIdentity) {
  const std::pair<MenuProc, uint16_t> markers[] = {
      {MarkerQuit, cmQuit},     {MarkerMenu, cmMenu}, {MarkerClose, cmClose}, {MarkerZoom, cmZoom},
      {MarkerResize, cmResize}, {MarkerNext, cmNext}, {MarkerPrev, cmPrev},   {MarkerHelp, cmHelp}};
  for (auto [proc, command] : markers) EXPECT_EQ(MarkerCommand(proc), command);
  EXPECT_EQ(MarkerCommand(Nothing), 0);
}

TEST_F(RegistryTest, DispatchRunsTheBoundProcedureAndIgnoresUnboundCommands) {
  AddSubMenu("~A~");
  AddMenuItem("x", "", 0, CountCall);
  // The counter is a global that the fixture doesn't reset.
  calls = 0;
  // The submenu is entry 1 and the item entry 2, so 102 is the bound command.
  DispatchCommand(102);
  DispatchCommand(103);
  DispatchCommand(cmQuit);
  EXPECT_EQ(calls, 1);
}

TEST_F(RegistryTest, ResetGivesTheSameNumbersAgain) {
  DeclareMenus();
  std::vector<uint16_t> first;
  for (const CommandBinding& b : Registry().Bindings) first.push_back(b.Command);
  // Frees the first declarations and resets the registry, so the fixture's own TearDown later
  // finds just the second set.
  TearDown();
  DeclareMenus();
  std::vector<uint16_t> second;
  for (const CommandBinding& b : Registry().Bindings) second.push_back(b.Command);
  EXPECT_EQ(first, second);
  EXPECT_EQ(Registry().EntryCounter, 17);
}

}  // namespace
