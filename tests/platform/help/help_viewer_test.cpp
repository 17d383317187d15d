#include "platform/help/help_viewer.h"

#include <gtest/gtest.h>

#include <string>

#include "help_bytes.h"
#include "platform/framework_fixture.h"
#include "platform/help/help_compiler.h"

namespace {

// Main (1) has three references: "quick fox" and "Beta" in a wrapped paragraph, "Alpha" in a
// line shown as it stands that is wider than the viewers below.
const char kSource[] =
    ".topic Main=1\n"
    "The {quick fox:Alpha} jumps over the lazy dog and {Beta} runs.\n"
    " Fixed {Alpha} line that is longer than twenty\n"
    ".topic Alpha=2\n"
    "Alpha text, back to {Main}.\n"
    ".topic Beta\n"
    "Beta has no references.\n";

std::unique_ptr<THelpFile> CompiledHelp() {
  THelpCompileResult r = CompileHelpSource(kSource);
  EXPECT_TRUE(r.ok);
  return std::make_unique<THelpFile>(std::make_unique<TMemoryStream>(r.output));
}

// A gray window on the desktop's top-left corner; the viewer's cell (x, y) is the screen's
// (x + 2, y + 2). Gray-window colours: text 0x70, reference 0x7F, selected reference 0x7E.
struct HelpBox {
  explicit HelpBox(int width, int height, uint16_t context = 1)
      : window(new TWindow(TRect(0, 0, width + 4, height + 2), "Help", wnNoNumber)) {
    window->Palette = wpGrayWindow;
    TScrollBar* bar = window->StandardScrollBar(sbVertical | sbHandleKeyboard);
    TRect r = window->GetExtent();
    r.Grow(-2, -1);
    viewer = new THelpViewer(r, nullptr, bar, CompiledHelp(), context);
    window->Insert(viewer);
  }
  // What the viewer shows on its row y, and the attribute of its cell (x, y).
  std::string Row(const HeadlessApp& h, int y) const {
    return h.driver.Row(y + 2).substr(2, static_cast<size_t>(viewer->Size.x));
  }
  uint8_t Attr(const HeadlessApp& h, int x, int y) const { return h.driver.AttrAt(x + 2, y + 2); }
  void Key(uint16_t code) {
    TEvent e;
    e.What = evKeyDown;
    e.KeyDown.KeyCode = code;
    window->HandleEvent(e);
  }
  TWindow* window;
  THelpViewer* viewer;
};

TEST(HelpViewer, LaysOutAtItsWidthAndAgainWhenTheWidthChanges) {
  HeadlessApp h;
  HelpBox b(20, 5);
  TProgram::DeskTop->Insert(b.window);
  h.Show();
  // Wrapped after the last blank within the width; the fixed line is cut off, never broken.
  EXPECT_EQ(b.Row(h, 0), "The quick fox jumps ");
  EXPECT_EQ(b.Row(h, 1), "over the lazy dog   ");
  EXPECT_EQ(b.Row(h, 2), "and Beta runs.      ");
  EXPECT_EQ(b.Row(h, 3), " Fixed Alpha line th");
  EXPECT_EQ(b.Row(h, 4), std::string(20, ' '));
  EXPECT_EQ(b.viewer->Limit.y, 4);
  const struct {
    int x, y;
    uint8_t attr;
  } cells20[] = {{3, 0, 0x70}, {4, 0, 0x7E},  {12, 0, 0x7E}, {13, 0, 0x70},  // quick fox, selected
                 {4, 2, 0x7F}, {7, 2, 0x7F},  {8, 2, 0x70},                  // Beta
                 {7, 3, 0x7F}, {11, 3, 0x7F}, {12, 3, 0x70}};                // Alpha
  for (const auto& c : cells20) EXPECT_EQ(b.Attr(h, c.x, c.y), c.attr) << c.x << "," << c.y;

  b.window->GrowTo(34, 7);  // the viewer becomes 30 wide
  h.Show();
  EXPECT_EQ(b.Row(h, 0), "The quick fox jumps over the  ");
  EXPECT_EQ(b.Row(h, 1), "lazy dog and Beta runs.       ");
  EXPECT_EQ(b.Row(h, 2), " Fixed Alpha line that is long");
  EXPECT_EQ(b.viewer->Limit.y, 3);
  const struct {
    int x, y;
    uint8_t attr;
  } cells30[] = {{4, 0, 0x7E}, {13, 1, 0x7F}, {16, 1, 0x7F}, {17, 1, 0x70}, {7, 2, 0x7F}};
  for (const auto& c : cells30) EXPECT_EQ(b.Attr(h, c.x, c.y), c.attr) << c.x << "," << c.y;

  // Another window in front: the selected reference still shows selected.
  TProgram::DeskTop->Insert(new TWindow(TRect(40, 10, 60, 16), "", wnNoNumber));
  h.Show();
  EXPECT_EQ(b.Attr(h, 4, 0), 0x7E);
}

TEST(HelpViewer, TabAndShiftTabWrapAndScrollTheSelectionIntoView) {
  HeadlessApp h;
  HelpBox b(20, 2);  // rows 0-1 of the four show
  TProgram::DeskTop->Insert(b.window);
  EXPECT_EQ(b.viewer->Selected(), 1);
  const struct {
    uint16_t key;
    int selected, deltaY;
  } steps[] = {{kbTab, 2, 1},      {kbTab, 3, 2},      {kbTab, 1, 0},
               {kbShiftTab, 3, 2}, {kbShiftTab, 2, 2}, {kbShiftTab, 1, 0}};
  for (const auto& s : steps) {
    b.Key(s.key);
    EXPECT_EQ(b.viewer->Selected(), s.selected);
    EXPECT_EQ(b.viewer->Delta.y, s.deltaY) << "after selecting " << s.selected;
  }
  // The scrolling keys go to the bar, and the viewer follows it.
  b.Key(kbDown);
  EXPECT_EQ(b.viewer->Delta.y, 1);
  b.Key(kbCtrlPgDn);
  EXPECT_EQ(b.viewer->Delta.y, 2);
  // The wheel scrolls three lines a notch, held to the range.
  const struct {
    int8_t notch;
    int deltaY;
  } wheel[] = {{-1, 0}, {1, 2}};
  for (const auto& w : wheel) {
    TEvent e;
    e.What = evMouseWheel;
    e.Mouse.Wheel = w.notch;
    e.Mouse.Where = {5, 3};
    b.window->HandleEvent(e);
    EXPECT_EQ(b.viewer->Delta.y, w.deltaY);
  }
}

TEST(HelpViewer, EnterFollowsTheSelectedReferenceFromTheTopOfTheNewTopic) {
  HeadlessApp h;
  HelpBox b(20, 2);
  TProgram::DeskTop->Insert(b.window);
  b.Key(kbTab);
  b.Key(kbTab);  // "Alpha" on the last line; the view has scrolled
  ASSERT_EQ(b.viewer->Delta.y, 2);
  b.Key(kbEnter);
  EXPECT_EQ(b.viewer->Delta.y, 0);
  EXPECT_EQ(b.viewer->Selected(), 1);
  h.Show();
  EXPECT_EQ(b.Row(h, 0), "Alpha text, back to ");
  EXPECT_EQ(b.Row(h, 1), "Main.               ");
  EXPECT_EQ(b.Attr(h, 0, 1), 0x7E);
  b.Key(kbEnter);  // back to Main, first reference selected again
  b.Key(kbTab);
  b.Key(kbEnter);  // Beta: no references, so Tab and Enter do nothing
  EXPECT_EQ(b.viewer->Selected(), 0);
  b.Key(kbTab);
  b.Key(kbEnter);
  h.Show();
  EXPECT_EQ(b.Row(h, 0), "Beta has no         ");
}

TEST(HelpViewer, MissingContextShowsTheNoHelpText) {
  HeadlessApp h;
  HelpBox b(40, 3, 77);
  TProgram::DeskTop->Insert(b.window);
  h.Show();
  EXPECT_EQ(b.Row(h, 0), std::string(40, ' '));
  EXPECT_EQ(b.Row(h, 1).substr(0, 36), " No help available in this context. ");
  EXPECT_EQ(b.viewer->Selected(), 0);
}

TEST(HelpViewer, MousePressSelectsAndDoubleClickFollows) {
  HeadlessApp h;
  HelpBox b(20, 5);
  // Screen cells: Beta at (6..9, 4); Alpha on the fixed line at (9..13, 5).
  h.driver.Click(7, 4).Then([&] {
    EXPECT_EQ(b.viewer->Selected(), 2);
    EXPECT_EQ(h.driver.AttrAt(6, 4), 0x7E);
    EXPECT_EQ(h.driver.AttrAt(6, 2), 0x7F);  // quick fox no longer selected
  });
  h.driver.Click(2, 3).Then([&] { EXPECT_EQ(b.viewer->Selected(), 2); });  // plain text
  h.driver.DoubleClick(10, 5).Then(
      [&] { EXPECT_NE(h.driver.Row(2).find("Alpha text"), std::string::npos) << h.driver.Text(); });
  h.driver.Key(kbEsc);
  EXPECT_EQ(TProgram::DeskTop->ExecView(b.window), cmCancel);
  EXPECT_TRUE(h.driver.ScriptDone());
  delete b.window;
}

// A modal window that is not a dialog ends on Esc (the viewer's cmClose) and on its close box.
TEST(HelpViewer, EscAndTheCloseBoxEndTheModalWindow) {
  HeadlessApp h;
  HelpBox b(20, 5);
  h.driver.Key(kbEsc);
  EXPECT_EQ(TProgram::DeskTop->ExecView(b.window), cmCancel);
  h.driver.Click(3, 1);  // the close box of the window at the desktop's corner
  EXPECT_EQ(TProgram::DeskTop->ExecView(b.window), cmCancel);
  EXPECT_TRUE(h.driver.ScriptDone());
  delete b.window;
}

// Files from other compilers may list references out of order, or let one run over a line end;
// each is still marked on its own line, clipped at the line's end, and found by the mouse.
TEST(HelpViewer, ReferencesOutOfOrderOrOverALineEndAreMarkedOnTheirLine) {
  using namespace helpbytes;
  const std::string bytes =
      File(Form::A, {{{1}, TopicA({{false, "ab cd\rxy\r"}}, {{1, 7, 2}, {1, 4, 4}})}});
  HeadlessApp h;
  auto* w = new TWindow(TRect(0, 0, 14, 5), "", wnNoNumber);
  w->Palette = wpGrayWindow;
  auto* v = new THelpViewer(TRect(2, 1, 12, 4), nullptr, nullptr,
                            std::make_unique<THelpFile>(std::make_unique<TMemoryStream>(bytes)), 1);
  w->Insert(v);
  h.driver.Then([&] {
    EXPECT_EQ(h.driver.Row(2).substr(2, 6), "ab cd ");
    const struct {
      int x, y;
      uint8_t attr;
    } cells[] = {{2, 2, 0x70}, {5, 2, 0x7F}, {6, 2, 0x7F}, {7, 2, 0x70},  // "cd", cut at the CR
                 {2, 3, 0x7E}, {3, 3, 0x7E}, {4, 3, 0x70}};               // "xy", the first ref
    for (const auto& c : cells) EXPECT_EQ(h.driver.AttrAt(c.x, c.y), c.attr) << c.x << "," << c.y;
  });
  h.driver.Click(6, 2).Then([&] { EXPECT_EQ(v->Selected(), 2); });
  h.driver.Key(kbTab).Then([&] { EXPECT_EQ(v->Selected(), 1); });
  h.driver.Key(kbEsc);
  TProgram::DeskTop->ExecView(w);
  EXPECT_TRUE(h.driver.ScriptDone());
  delete w;
}

}  // namespace
