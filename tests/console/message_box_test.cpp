/*
 * Runs modal message boxes, yes/no questions and text prompts against a scripted headless screen
 * and checks both what they draw and what they return. A test first queues keys, mouse actions and
 * `Then` checks on the kit's driver, then makes the call under test; that call works through the
 * queue, so a `Then` check sees the dialog while it is still open. The queue has to be complete
 * before the call, because control comes back to the test when the dialog ends. Expected cells are
 * given in dialog-local coordinates, which the two helpers turn into screen positions and strings.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/registry.h"
#include "dialog_fixture.h"
#include "dialogs/message_box.h"
#include "dialogs/prompts.h"

namespace {

// Screen position of a dialog-local cell for a dialog of w x h centred on the 80x23 desktop.
TPoint At(int w, int h, int x, int y) {
  // The desktop starts on row 1, hence the added 1. Both halvings round down, so an odd spare
  // column or row ends up right of or below the dialog: a 22 x 11 box has its corner at column 29,
  // row 7, and a 47 wide one starts at column 16.
  return {(80 - w) / 2 + x, 1 + (23 - h) / 2 + y};
}

// One byte stands for one screen cell, so n counts cells and frame characters can be compared as
// \x escapes.
std::string Cells(const TMemoryDriver& d, TPoint p, int n) {
  return d.Row(p.y).substr(p.x, n);
}

TEST(MessageBox, WorkedExampleLayout) {
  // The kit has to exist before the dialog call, which takes its screen and input from it.
  HeadlessKit h;
  // 4 lines, longest 17 -> width 22, height 11; the button at (6,7)-(16,10).
  h.driver.Then([&] {
    const int w = 22, hh = 11;
    EXPECT_EQ(
        Cells(h.driver, At(w, hh, 0, 0), 22),
        "\xC9\xCD[\xFE] Invalid ID  \xCD\xCD\xCD\xBB");  // the close box over the title's blank
    // The line's own outer blanks count as text: 17 characters in 20 inner cells leave 3 spare, 1
    // on the left and 2 on the right.
    EXPECT_EQ(Cells(h.driver, At(w, hh, 0, 2), 22), "\xBA  Invalid User ID   \xBA");
    EXPECT_EQ(Cells(h.driver, At(w, hh, 0, 3), 22), "\xBA  it must contain   \xBA");
    EXPECT_EQ(Cells(h.driver, At(w, hh, 0, 4), 22), "\xBA    A-Z, 1-9 and    \xBA");
    EXPECT_EQ(Cells(h.driver, At(w, hh, 0, 5), 22), "\xBA      no spaces     \xBA");
    // The default button's double-line frame, its face on the middle row.
    EXPECT_EQ(Cells(h.driver, At(w, hh, 6, 7), 10), "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
    EXPECT_EQ(Cells(h.driver, At(w, hh, 6, 8), 10), "\xBA   OK   \xBA");
    EXPECT_EQ(Cells(h.driver, At(w, hh, 6, 9), 10), "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC");
    EXPECT_EQ(h.driver.AttrAt(At(w, hh, 6, 7).x, At(w, hh, 6, 7).y), 0x70);  // the shadow colour
  });
  // Queued after the checks: an Enter ahead of them would close the box before its cells were
  // read.
  h.driver.Key(kbEnter);
  ShowMessage(" Invalid User ID \r it must contain \r A-Z, 1-9 and\r no spaces", " Invalid ID ");
  EXPECT_TRUE(h.driver.ScriptDone());
}

TEST(MessageBox, EmptyTextAndUntitledBox) {
  HeadlessKit h;
  h.driver.Then([&] {
    // The 22 characters of text plus 4 give the width of 26, and one line plus 7 gives the height
    // of 8. Without a title, the top line runs unbroken from the close box to the corner.
    TPoint p = At(26, 8, 0, 0);
    EXPECT_EQ(Cells(h.driver, p, 26), "\xC9\xCD[\xFE]" + std::string(20, '\xCD') + "\xBB");
    EXPECT_EQ(Cells(h.driver, At(26, 8, 0, 2), 26), "\xBA Cannot open Help File! \xBA");
  });
  h.driver.Key(kbEsc);
  ShowMessage("Cannot open Help File!", "");
  EXPECT_TRUE(h.driver.ScriptDone());
}

// A text longer than a message holds: every line shows whole, centred, none cut at 255.
TEST(MessageBox, ALongMessageShowsEveryLine) {
  std::string text;
  // Twelve lines of 30 letters with 11 separators make 371 characters, and the closing "\rend"
  // brings the text to 375, well past 255.
  for (char c = 'A'; c <= 'L'; ++c)
    text += std::string(text.empty() ? "" : "\r") + std::string(30, c);
  text += "\rend";
  ASSERT_GT(text.size(), 255u);
  HeadlessKit h;
  h.driver.Then([&] {
    // 13 lines plus 7 rows give the height, as 4 lines gave 11 in the first test. Text starts on
    // local row 2, so letter line i is on row 2 + i and "end" on row 14.
    const int w = 34, hh = 13 + 7;
    for (int i = 0; i < 12; ++i)
      EXPECT_EQ(Cells(h.driver, At(w, hh, 2, 2 + i), 30), std::string(30, char('A' + i)))
          << h.driver.Text();
    // 32 inner cells less 3 letters leave 29 blanks; the odd one goes to the right, giving 14 and
    // 15.
    EXPECT_EQ(Cells(h.driver, At(w, hh, 0, 14), 34),
              "\xBA" + std::string(14, ' ') + "end" + std::string(15, ' ') + "\xBA");
    EXPECT_EQ(Cells(h.driver, At(w, hh, 12, 17), 10), "\xBA   OK   \xBA");
  });
  h.driver.Key(kbEnter);
  ShowLongMessage(text, "");
  EXPECT_TRUE(h.driver.ScriptDone());
}

TEST(AskYesNo, Endings) {
  struct Case {
    const char* name;
    std::function<void(TMemoryDriver&)> script;
    bool answer;
  };
  // Width 30, height 9: Yes at (4,5)-(14,8), No at (16,5)-(26,8).
  TPoint yes = At(30, 9, 8, 6), no = At(30, 9, 20, 6), close = At(30, 9, 3, 0);
  // The click points lie inside the button faces, 4 columns and 1 row in from each button's
  // corner, and on the middle cell of the close box. Closing by Esc or the close box counts as No.
  // In the last case the press alone decides: letting go away from the button still answers Yes.
  const Case cases[] = {
      {"Enter at once", [](TMemoryDriver& d) { d.Key(kbEnter); }, true},
      {"Esc", [](TMemoryDriver& d) { d.Key(kbEsc); }, false},
      {"N", [](TMemoryDriver& d) { d.Type("n"); }, false},
      {"Alt-Y", [](TMemoryDriver& d) { d.Key(kbAltY); }, true},
      {"Y", [](TMemoryDriver& d) { d.Type("Y"); }, true},
      {"Tab then Enter presses No", [](TMemoryDriver& d) { d.Key(kbTab).Key(kbEnter); }, false},
      {"Tab twice then Enter", [](TMemoryDriver& d) { d.Key(kbTab).Key(kbTab).Key(kbEnter); },
       true},
      {"click Yes", [&](TMemoryDriver& d) { d.Click(yes.x, yes.y); }, true},
      {"click No", [&](TMemoryDriver& d) { d.Click(no.x, no.y); }, false},
      {"close box", [&](TMemoryDriver& d) { d.Click(close.x, close.y); }, false},
      {"press Yes, release outside", [&](TMemoryDriver& d) { d.Press(yes.x, yes.y).Release(0, 0); },
       true},
  };
  // A new kit for each case keeps one case's script and screen apart from the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessKit h;
    c.script(h.driver);
    EXPECT_EQ(AskYesNo(" Do you want to save\r this definition ?", "SAVE ?"), c.answer);
    EXPECT_TRUE(h.driver.ScriptDone());
  }
  // With the focus on No at the start, Enter keeps a No; Y still answers Yes.
  HeadlessKit h;
  // One script serves both calls below: Enter ends the first dialog and "y" the second. Stepping
  // back by (4, 1) from the click point gives the corner of the No button.
  h.driver.Then(
      [&] { EXPECT_EQ(h.driver.CharAt(no.x - 4, no.y - 1), 0xC9) << "No framed as the default"; });
  h.driver.Key(kbEnter).Type("y");
  EXPECT_FALSE(AskYesNo(" Do you want to save\r this definition ?", "SAVE ?", true));
  EXPECT_TRUE(AskYesNo(" Do you want to save\r this definition ?", "SAVE ?", true));
}

TEST(FramedButtonLooks, FramesFollowTheDefaultRoleAndThePress) {
  HeadlessKit h;
  // These are the buttons' top left corners, not click points, so ten cells from here cover a
  // whole frame row.
  TPoint yes = At(30, 9, 4, 5), no = At(30, 9, 16, 5);
  const std::string dots(10, '\xF9');
  const std::string doubleTop = "\xC9" + std::string(8, '\xCD') + "\xBB";
  h.driver.Then([&] {
    EXPECT_EQ(Cells(h.driver, yes, 10), doubleTop);
    EXPECT_EQ(Cells(h.driver, no, 10), dots);
  });
  h.driver.Key(kbTab).Then([&] {  // the focus on No hands it the default role
    EXPECT_EQ(Cells(h.driver, yes, 10), dots);
    EXPECT_EQ(Cells(h.driver, no, 10), doubleTop);
  });
  // The press is left open so the check sees the button held down. The blank corners and half
  // blocks tell this look from both the dotted and the double-line frame.
  h.driver.Press(no.x + 3, no.y + 1).Then([&] {  // held down: half blocks close in on the face
    EXPECT_EQ(Cells(h.driver, no, 10), " " + std::string(8, '\xDC') + " ");
    EXPECT_EQ(Cells(h.driver, {no.x, no.y + 1}, 10), " \xDD  No  \xDE ");
    EXPECT_EQ(Cells(h.driver, {no.x, no.y + 2}, 10), " " + std::string(8, '\xDF') + " ");
  });
  h.driver.Release(no.x + 3, no.y + 1);
  EXPECT_FALSE(AskYesNo(" Do you want to save\r this definition ?", "SAVE ?"));
}

// Held on No, F1 opens a box that takes the release: the press ends there, without a command,
// and a later click on Yes is a click on Yes.
TEST(FramedButtonLooks, APressWhoseReleaseAnotherLoopTookEndsWithoutCommand) {
  InitKit();
  // Registered before the dialog runs, so that F1 is served even while a mouse button is held on
  // No.
  AddStatusItem("~F1~ Help", kbF1, MarkerHelp);  // no help file: F1 shows a box
  // Declared before the kit and so destroyed after it; the registry is reset however the test
  // ends, and the added status item does not reach later tests.
  struct Reset {
    ~Reset() { ResetRegistry(); }
  } reset;
  HeadlessKit h;
  TPoint yes = At(30, 9, 8, 6), no = At(30, 9, 20, 6);
  h.driver.Press(no.x, no.y).Key(kbF1).Then([&] {
    EXPECT_NE(h.driver.Find("Cannot open Help File!").y, -1) << h.driver.Text();
  });
  // The message box is on top by now and takes this release, so No does not see it. Enter then
  // closes that box, not the question below.
  h.driver.Release(no.x, no.y).Key(kbEnter).Then([&] {
    EXPECT_EQ(h.driver.Find("Cannot open Help File!").y, -1);
    EXPECT_NE(h.driver.Find("SAVE ?").y, -1) << "the dialog is still open";
    EXPECT_EQ(Cells(h.driver, {no.x - 4, no.y - 1}, 10), std::string(10, '\xF9')) << "not pressed";
  });
  h.driver.Click(yes.x, yes.y);
  // A press still pending on No would have answered false here.
  EXPECT_TRUE(AskYesNo(" Do you want to save\r this definition ?", "SAVE ?"));
  EXPECT_TRUE(h.driver.ScriptDone());
}

TEST(Prompts, WorkedExampleLayoutAndEntry) {
  HeadlessKit h;
  // 3 lines -> W 30, H 13: label (10,6), input (10,7)-(20,8), Ok (4,9), Cancel (16,9).
  h.driver.Then([&] {
    // The cursor waits one column inside the input's left edge, at 11 for an input starting at 10.
    // Button captions are read on local row 10, the middle row of buttons whose top is row 9.
    EXPECT_EQ(Cells(h.driver, At(30, 13, 10, 6), 10), "   ID     ");
    EXPECT_EQ(Cells(h.driver, At(30, 13, 4, 10), 10), "\xBA   Ok   \xBA");
    EXPECT_EQ(Cells(h.driver, At(30, 13, 16, 10), 10), "\xF9 Cancel \xF9");
    TPoint cursor = h.driver.CursorPos();
    EXPECT_EQ(cursor, At(30, 13, 11, 7));
  });
  h.driver.Type("client7x9").Key(kbEnter);  // the ninth character is refused
  EXPECT_EQ(PromptName("Please enter the ID\r1-8 characters\rof A-Z, 1-9 & no spaces", "",
                       "User ID ?", "  ID", "c"),
            "client7x");
}

TEST(Prompts, CancelsAndInitialText) {
  struct Case {
    const char* name;
    std::function<void(TMemoryDriver&)> script;
    std::string result;
  };
  // Initial text is replaced by the first typed character unless a cursor key comes first: "abc"
  // gives "abc", while End and then "2" gives "ZEMPRAL2". Typing /// returns the same value as Esc
  // or Alt-C, so a caller cannot tell such an entry from a cancel.
  const Case cases[] = {
      {"Enter keeps the initial text", [](TMemoryDriver& d) { d.Key(kbEnter); }, "ZEMPRAL"},
      {"typing replaces it", [](TMemoryDriver& d) { d.Type("abc").Key(kbEnter); }, "abc"},
      {"Right keeps it", [](TMemoryDriver& d) { d.Key(kbEnd).Type("2").Key(kbEnter); }, "ZEMPRAL2"},
      {"Ctrl-Y empties it", [](TMemoryDriver& d) { d.Key(0x1519).Key(kbEnter); }, ""},
      {"Esc", [](TMemoryDriver& d) { d.Key(kbEsc); }, CancelMark},
      {"Alt-C", [](TMemoryDriver& d) { d.Key(kbAltC); }, CancelMark},
      {"typed ///", [](TMemoryDriver& d) { d.Type("///").Key(kbEnter); }, CancelMark},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessKit h;
    c.script(h.driver);
    EXPECT_EQ(PromptName("Enter LOG file name", "ZEMPRAL", "LOG name ?", " LOG", "c"), c.result);
  }
}

TEST(Prompts, TextPromptIsAlways47WideAndTakes40) {
  HeadlessKit h;
  h.driver.Then([&] {
    // The longest line has 33 characters, which alone would need far less than 47 columns, so the
    // width does not come from the text. Three lines give height 13, as in the name prompt.
    EXPECT_EQ(Cells(h.driver, At(47, 13, 12, 9), 10), "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
    EXPECT_EQ(Cells(h.driver, At(47, 13, 24, 10), 10), "\xF9 Cancel \xF9");
  });
  // Of the 45 characters typed, the last 5 are refused without ending the prompt, and Enter
  // returns the first 40.
  h.driver.Type(std::string(45, 'c')).Key(kbEnter);
  EXPECT_EQ(PromptText("SHELLed command to execute before\r transfers are attempted\rupto 25 "
                       "commands are allowed",
                       "", "SHELLed Command ?", "  Command"),
            std::string(40, 'c'));
}

}  // namespace
