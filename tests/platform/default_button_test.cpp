#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework_fixture.h"

namespace {

// A dialog with an input line, a list, a default Yes button and a No button, inserted in
// that order, so No holds the focus at first.
struct FourControls {
  HeadlessApp h;
  TDialog d{TRect(0, 0, 40, 12), ""};
  TInputLine* line;
  TListBox* list;
  FourControls() {
    line = new TInputLine(TRect(2, 2, 12, 3), 10);
    d.Insert(line);
    auto* bar = new TScrollBar(TRect(13, 4, 14, 8));
    d.Insert(bar);
    list = new TListBox(TRect(2, 4, 13, 8), 1, bar);
    auto items = std::make_unique<TCollection>(5, 5);
    for (const char* s : {"one", "two", "three"}) items->Insert(std::string(s));
    list->NewList(std::move(items));
    d.Insert(list);
    d.Insert(new TButton(TRect(20, 2, 30, 4), "~Y~es", cmYes, bfDefault));
    d.Insert(new TButton(TRect(20, 5, 30, 7), "~N~o", cmNo, bfNormal));
  }
  uint16_t Run() { return TProgram::DeskTop->ExecView(&d); }
};

TEST(DialogKeys, EnterPressesTheDefaultAsTheFocusMoves) {
  struct Case {
    int tabs;
    uint16_t expected;
  };
  // No, input line, list, Yes, No, input line
  const std::vector<Case> cases = {{0, cmNo},  {1, cmYes}, {2, cmYes},
                                   {3, cmYes}, {4, cmNo},  {5, cmYes}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tabs);
    FourControls f;
    for (int i = 0; i < c.tabs; ++i) f.h.driver.Key(kbTab);
    f.h.driver.Key(kbEnter);
    EXPECT_EQ(f.Run(), c.expected);
  }
}

TEST(DialogKeys, HotKeysWithTheFocusOnEachKindOfControl) {
  struct Case {
    const char* focus;
    int tabs;
    uint16_t key;
    uint16_t expected;  // cmCancel: the key did not press a button (Esc ended the dialog)
  };
  const uint16_t n = 0x316E, space = kbSpace;
  const std::vector<Case> cases = {
      {"input line", 1, kbAltN, cmNo},
      {"input line", 1, n, cmCancel},
      {"input line", 1, space, cmCancel},
      {"list", 2, kbAltN, cmNo},
      {"list", 2, n, cmNo},
      {"list", 2, space, cmCancel},
      {"Yes", 3, kbAltN, cmNo},
      {"Yes", 3, n, cmNo},
      {"Yes", 3, space, cmYes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.focus) + " key " + std::to_string(c.key));
    FourControls f;
    for (int i = 0; i < c.tabs; ++i) f.h.driver.Key(kbTab);
    f.h.driver.Key(c.key).Key(kbEsc);
    EXPECT_EQ(f.Run(), c.expected);
    if (c.tabs == 1 && c.key != kbAltN) {
      EXPECT_EQ(f.line->Data.size(), 1u);  // typed instead
    }
  }
}

}  // namespace
