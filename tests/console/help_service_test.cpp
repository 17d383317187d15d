#include "app/help_service.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/version.h"
#include "console_fixture.h"
#include "dos/drives.h"
#include "platform/help/help_compiler.h"

namespace {

namespace fs = std::filesystem;

const char kHelpSource[] =
    ".topic NoContext=0\n"
    "Top level help, see {creating:CreateId} and {More}.\n"
    ".topic CreateId=4\n"
    "Creating an ID.\n"
    ".topic More=20\n"
    "More.\n"
    ".topic CreateIdId=1000\n"
    "Typing the ID.\n";

// Runs the console in a fresh current directory holding zemadm.hlp with the given bytes (none
// when nullopt). The help file is looked up in the current directory first.
class HelpService : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "zemhelp-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    cwd_ = fs::current_path();
    fs::current_path(dir_);
    dos::ResetDosState();
  }
  void TearDown() override {
    fs::current_path(cwd_);
    dos::ResetDosState();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void WriteHelp(const std::string& bytes) {
    std::ofstream(dir_ / "zemadm.hlp", std::ios::binary) << bytes;
  }
  void WriteCompiledHelp() {
    THelpCompileResult r = CompileHelpSource(kHelpSource);
    ASSERT_TRUE(r.ok);
    WriteHelp(r.output);
  }
  fs::path dir_, cwd_;
};

// The help window is centred on the 80x25 screen: frame at (14, 5)-(65, 18), text from (16, 6).
constexpr int kTextX = 16, kTextY = 6;
const char kTitle[] = "\xCD Help \xCD";

TEST_F(HelpService, F1AtTheTopLevelShowsContextZeroInTheHelpWindow) {
  WriteCompiledHelp();
  HeadlessConsole c;
  c.driver.Key(kbEnter).Key(kbF1).Then([&] {
    EXPECT_TRUE(HelpInUse());
    EXPECT_EQ(c.driver.Find(kTitle), (TPoint{36, 5}));
    EXPECT_EQ(c.driver.CharAt(14, 5), 0xC9);   // active double frame
    EXPECT_EQ(c.driver.CharAt(65, 18), 0xD9);  // the resize corner
    EXPECT_EQ(c.driver.CharAt(65, 6), 0x1E);   // the vertical bar's up arrow on the frame
    EXPECT_EQ(c.driver.Row(kTextY).substr(kTextX, 38), "Top level help, see creating and More.");
    // Gray-window colours: text 29, reference 30, selected reference 31 (0 in the palette, so
    // it shows in the error colour).
    EXPECT_EQ(c.driver.AttrAt(kTextX, kTextY), 0x70);
    EXPECT_EQ(c.driver.AttrAt(kTextX + 20, kTextY), 0xCF);  // "creating", selected
    EXPECT_EQ(c.driver.AttrAt(kTextX + 33, kTextY), 0x50);  // "More"
  });
  // F1 again while help is open changes nothing.
  c.driver.Key(kbF1).Then([&] { EXPECT_EQ(c.driver.Find(kTitle), (TPoint{36, 5})); });
  // Tab, Enter follows "More"; Esc closes the window and one window only was open.
  c.driver.Key(kbTab).Key(kbEnter).Then(
      [&] { EXPECT_EQ(c.driver.Row(kTextY).substr(kTextX, 6), "More. "); });
  c.driver.Key(kbEsc).Then([&] {
    EXPECT_EQ(c.driver.Find(kTitle).y, -1) << c.driver.Text();
    EXPECT_FALSE(HelpInUse());
  });
  c.driver.Key(kbAltX);
  RunConsole();
  EXPECT_TRUE(c.driver.ScriptDone());
}

TEST_F(HelpService, F1TakesTheContextOfTheHighlightedMenuItemOrOfTheWizardStep) {
  WriteCompiledHelp();
  HeadlessConsole c;
  // Inside the start message box (a dialog): context 0.
  c.driver.Key(kbF1).Then([&] {
    EXPECT_NE(c.driver.Row(kTextY).find("Top level help"), std::string::npos) << c.driver.Text();
  });
  c.driver.Key(kbEsc).Then([&] { EXPECT_NE(c.driver.Find(" Start Message ").y, -1); });
  // The Create pull-down with "Create ID" highlighted: context 4.
  c.driver.Key(kbEnter).Key(kbAltC).Key(kbF1).Then([&] {
    EXPECT_EQ(c.driver.Row(kTextY).substr(kTextX, 15), "Creating an ID.") << c.driver.Text();
  });
  c.driver.Key(kbEsc).Then([&] {
    EXPECT_EQ(c.driver.Find(kTitle).y, -1);
    EXPECT_EQ(c.driver.Row(2).substr(5, 11), " Create ID ");  // the pull-down is still open
  });
  // Inside the Create-ID wizard's first prompt: its step's context.
  c.driver.Key(kbEnter).Key(kbF1).Then([&] {
    EXPECT_NE(c.driver.Row(kTextY).find("Typing the ID."), std::string::npos) << c.driver.Text();
  });
  // Back at the top level after the wizard: context 0 again.
  c.driver.Key(kbEsc).Key(kbEsc).Key(kbEnter).Key(kbF1).Then([&] {
    EXPECT_NE(c.driver.Row(kTextY).find("Top level help"), std::string::npos) << c.driver.Text();
  });
  c.driver.Key(kbEsc).Key(kbAltX);
  fs::create_directory(dir_ / "USERIDS");  // Create ID checks its directory first
  RunConsoleAt(dos::NativeHostPath(dir_.string(), true));
  EXPECT_TRUE(c.driver.ScriptDone());
}

TEST_F(HelpService, NoHelpFileShowsCannotOpenOnEveryF1) {
  HeadlessConsole c;
  for (int i = 0; i < 2; ++i) {
    c.driver.Key(i == 0 ? kbEnter : kbEsc).Key(kbF1).Then([&] {
      const TPoint at = c.driver.Find("Cannot open Help File!");
      EXPECT_NE(at.y, -1) << c.driver.Text();
      EXPECT_EQ(c.driver.Find(kTitle).y, -1);
      EXPECT_TRUE(HelpInUse());
    });
  }
  c.driver.Key(kbEnter).Then([&] {
    EXPECT_EQ(c.driver.Find("Cannot open Help File!").y, -1);
    EXPECT_FALSE(HelpInUse());
  });
  c.driver.Key(kbAltX);
  RunConsole();
  EXPECT_TRUE(c.driver.ScriptDone());
}

// The first F1 served is the only one: one box, and the pull-down stays open as it was.
TEST_F(HelpService, NoHelpFileInsideAPullDownShowsOneBoxAndKeepsTheMenu) {
  HeadlessConsole c;
  c.driver.Key(kbEnter).Key(kbAltC).Key(kbDown).Then([&] {
    EXPECT_NE(c.driver.Row(4).find("Create DLOAD"), std::string::npos) << c.driver.Text();
  });
  c.driver.Key(kbF1).Then(
      [&] { EXPECT_NE(c.driver.Find("Cannot open Help File!").y, -1) << c.driver.Text(); });
  c.driver.Key(kbEnter).Then([&] {
    EXPECT_EQ(c.driver.Find("Cannot open Help File!").y, -1) << "a second box";
    EXPECT_NE(c.driver.Row(4).find("Create DLOAD"), std::string::npos) << c.driver.Text();
    EXPECT_NE(c.driver.AttrAt(6, 4), c.driver.AttrAt(6, 2)) << "Create DLOAD still highlighted";
  });
  c.driver.Key(kbEsc).Key(kbAltX);
  RunConsole();
  EXPECT_TRUE(c.driver.ScriptDone());
}

TEST_F(HelpService, AFileThatIsNoHelpFileHasNoHelpForAnyContext) {
  WriteHelp("This is a text file, not a help file.\r\n");
  HeadlessConsole c;
  c.driver.Key(kbEnter).Key(kbF1).Then([&] {
    EXPECT_EQ(c.driver.Row(kTextY).substr(kTextX, 48), std::string(48, ' '));
    EXPECT_EQ(c.driver.Row(kTextY + 1).substr(kTextX, 35), " No help available in this context.")
        << c.driver.Text();
  });
  c.driver.Key(kbEsc).Key(kbAltX);
  RunConsole();
  EXPECT_TRUE(c.driver.ScriptDone());
}

TEST_F(HelpService, TheStatusLineCaptionZoomsTheHelpWindow) {
  WriteCompiledHelp();
  HeadlessConsole c;
  // The caption follows " Alt-X Exit  F1 Help  F10 Menu " on the status line.
  c.driver.Key(kbEnter).Key(kbF1).Then([&] {
    ASSERT_EQ(c.driver.Find(std::string("zemadm ") + kProgramVersion), (TPoint{32, 24}));
  });
  c.driver.Click(34, 24);
  c.driver.Then([&] {
    EXPECT_EQ(c.driver.CharAt(0, 0), 0xC9) << c.driver.Text();  // the whole screen
    EXPECT_EQ(c.driver.Row(1).substr(2, 14), "Top level help");
  });
  c.driver.Key(kbEsc).Key(kbAltX);
  RunConsole();
  EXPECT_TRUE(c.driver.ScriptDone());
}

// A screen smaller than the window: it is clipped, and still opens and closes.
TEST_F(HelpService, AScreenSmallerThanTheWindowClipsIt) {
  WriteCompiledHelp();
  HeadlessConsole c(40, 10);
  c.driver.Key(kbEnter).Key(kbF1).Then([&] {
    EXPECT_TRUE(HelpInUse());
    // The window starts at (-6, -2): its text's first row is off the screen, its interior on it.
    EXPECT_EQ(c.driver.CharAt(10, 5), ' ') << c.driver.Text();
    EXPECT_EQ(c.driver.AttrAt(10, 5), 0x70);
  });
  c.driver.Key(kbEsc).Then([&] {
    EXPECT_FALSE(HelpInUse());
    EXPECT_EQ(c.driver.CharAt(10, 5), 0xB0);
  });
  c.driver.Key(kbAltX);
  RunConsole();
  EXPECT_TRUE(c.driver.ScriptDone());
}

}  // namespace
