#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/kit_application.h"
#include "app/registry.h"
#include "app/version.h"
#include "console_fixture.h"
#include "dos/drives.h"
#include "dos/paths.h"
#include "platform/drivers/colors.h"

namespace {

const std::string kCaption = std::string("zemadm ") + kProgramVersion;

TEST(Application, StartScreenShowsTheMenuBarAndTheStatusLine) {
  HeadlessConsole c;
  c.driver.Then([&] {
    TPoint title = c.driver.Find(" Start Message ");
    EXPECT_GE(title.y, 1) << c.driver.Text();
    EXPECT_NE(c.driver.Find(kCaption).y, -1);
  });
  c.driver.Key(kbEnter).Then([&] {
    EXPECT_EQ(c.driver.Row(0).substr(0, 24), "  \xF0  Create  Edit  Quit ");
    EXPECT_EQ(c.driver.AttrAt(5, 0), 0x74);  // the highlighted letter C
    EXPECT_EQ(c.driver.AttrAt(6, 0), 0x70);
    // Every item, the whole caption too, within 80 columns.
    EXPECT_EQ(c.driver.Row(24).substr(0, 31), " Alt-X Exit  F1 Help  F10 Menu ");
    EXPECT_NE(c.driver.Row(24).find(kCaption + "  (c) 2026 The zemadm developers "),
              std::string::npos)
        << c.driver.Row(24);
    EXPECT_EQ(c.driver.CharAt(40, 12), 0xB0);  // the desktop
  });
  c.driver.Key(kbAltX);
  RunConsole();
  EXPECT_TRUE(c.driver.ScriptDone());
}

TEST(Application, AltXInsideADialogDoesNothing) {
  HeadlessConsole c;
  c.driver.Key(kbAltX).Then([&] { EXPECT_NE(c.driver.Find(" Start Message ").y, -1); });
  c.driver.Key(kbEnter).Key(kbAltX);
  RunConsole();
  EXPECT_TRUE(c.driver.ScriptDone());
}

TEST(Application, StatusLineShowsTheCaptionDisabledAndActsOnClicks) {
  HeadlessConsole c;
  c.driver.Key(kbEnter).Then([&] {
    int caption = c.driver.Find(kCaption).x;
    ASSERT_GT(caption, 0);
    EXPECT_EQ(c.driver.AttrAt(caption, 24), 0x76);  // cmZoom is disabled: the disabled colour
    EXPECT_EQ(c.driver.AttrAt(1, 24), 0x74);        // "Alt-X" highlighted
    EXPECT_EQ(c.driver.AttrAt(7, 24), 0x70);
    EXPECT_EQ(c.driver.AttrAt(caption, 24), c.driver.AttrAt(caption + 5, 24));
  });
  c.driver.Click(60, 24);  // on the disabled caption: nothing
  c.driver.Click(3, 24);   // on "Alt-X Exit": the program ends
  RunConsole();
  EXPECT_TRUE(c.driver.ScriptDone());
}

// F10 reaches the menu bar from the keyboard alone: its first item highlighted, not opened.
TEST(Application, F10HighlightsTheMenuBar) {
  HeadlessConsole c;
  c.driver.Key(kbEnter).Key(kbF10).Then([&] {
    EXPECT_EQ(c.driver.AttrAt(2, 0), 0x20) << "the first item highlighted";
    EXPECT_EQ(c.driver.CharAt(4, 1), 0xB0) << "nothing opened";
  });
  c.driver.Key(kbRight).Key(kbDown).Then(
      [&] { EXPECT_NE(c.driver.Find("Create DLOAD").y, -1) << c.driver.Text(); });
  c.driver.Key(kbEsc).Key(kbEsc).Key(kbAltX);
  RunConsole();
  EXPECT_TRUE(c.driver.ScriptDone());
}

TEST(Application, AltCOpensCreateWithItsItemsAndSeparator) {
  HeadlessConsole c;
  c.driver.Key(kbEnter).Key(kbAltC).Then([&] {
    // Width: the longest name (12) plus 6.
    const std::string line(14, '\xC4');
    EXPECT_EQ(c.driver.Row(1).substr(3, 18), " \xDA" + line + "\xBF ");
    EXPECT_EQ(c.driver.Row(2).substr(3, 18), " \xB3 Create ID    \xB3 ");
    EXPECT_EQ(c.driver.Row(3).substr(3, 18), " \xC3" + line + "\xB4 ");
    EXPECT_EQ(c.driver.Row(4).substr(3, 18), " \xB3 Create DLOAD \xB3 ");
    EXPECT_EQ(c.driver.AttrAt(6, 2), 0x20);  // the highlighted first item
    EXPECT_EQ(c.driver.AttrAt(6, 4), 0x70);
  });
  c.driver.Key(kbEsc).Key(kbAltX);
  RunConsole();
  EXPECT_TRUE(c.driver.ScriptDone());
}

TEST(Application, QuitFromTheMenuEndsLikeAltX) {
  HeadlessConsole c;
  c.driver.Key(kbEnter).Key(kbAltQ).Key(kbEnter);
  RunConsole();
  EXPECT_TRUE(c.driver.ScriptDone());
}

TEST(Application, ARightClickOnTheMenuBarDoesNothing) {
  HeadlessConsole c;
  c.driver.Key(kbEnter).Click(6, 0, mbRightButton).Then([&] {
    EXPECT_EQ(c.driver.Row(1).substr(3, 3), "\xB0\xB0\xB0");  // no pull-down opened
  });
  c.driver.Click(6, 0).Then([&] { EXPECT_EQ(c.driver.CharAt(4, 1), 0xDA); });
  c.driver.Key(kbEsc).Key(kbAltX);
  RunConsole();
}

TEST(Application, PaletteFollowsTheScreenMode) {
  const std::pair<uint16_t, uint8_t> cases[] = {
      {smCO80, 0}, {smBW80, 2}, {smMono, 3}, {smCO80 | smFont8x8, 3}};
  for (auto [mode, index] : cases) {
    ChoosePalette(mode);
    EXPECT_EQ(AppPaletteIndex, index) << mode;
  }
  ChoosePalette(smCO80);
}

// Without colour (NO_COLOR: the black-and-white palette) every look of the menus and the
// status line stays apart from its neighbours: entries 2 to 7 of the palette.
TEST(Application, NoColorMenusKeepEveryLookApart) {
  const PaletteBytes& bw = AppPalettes[2];
  const char* names[] = {"normal",
                         "disabled",
                         "hot letter",
                         "highlighted",
                         "highlighted disabled",
                         "highlighted hot letter"};
  for (int a = 1; a <= 6; ++a) {
    for (int b = a + 1; b <= 6; ++b) {
      EXPECT_FALSE(MapAttribute(bw[a], kNoColorShades) == MapAttribute(bw[b], kNoColorShades))
          << names[a - 1] << " / " << names[b - 1];
    }
  }
}

// The colour a terminal colour number shows as with xterm's default resources.
struct Rgb {
  double R, G, B;
};
Rgb XtermColour(int n) {
  static const Rgb ansi[16] = {{0, 0, 0},       {205, 0, 0},   {0, 205, 0},   {205, 205, 0},
                               {0, 0, 238},     {205, 0, 205}, {0, 205, 205}, {229, 229, 229},
                               {127, 127, 127}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                               {92, 92, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
  if (n < 16) return ansi[n];
  if (n >= 232) {
    const double g = 8 + 10 * (n - 232);
    return {g, g, g};
  }
  static const double level[6] = {0, 95, 135, 175, 215, 255};
  n -= 16;
  return {level[n / 36], level[n / 6 % 6], level[n % 6]};
}

double Luminance(Rgb c) {
  auto linear = [](double v) {
    v /= 255;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.R) + 0.7152 * linear(c.G) + 0.0722 * linear(c.B);
}

// The contrast of a cell's text against its background as xterm shows it, where bold
// brightens the first eight colours.
double Contrast(uint8_t attr, int colors) {
  const TTermStyle s = MapAttribute(attr, colors);
  const int fg = s.Bold && s.Fg < 8 ? s.Fg + 8 : s.Fg;
  double a = Luminance(XtermColour(fg)), b = Luminance(XtermColour(s.Bg));
  if (a < b) std::swap(a, b);
  return (a + 0.05) / (b + 0.05);
}

// Every text of the colour palette keeps 3:1 against its background with 8, 16 and 256
// colours; the looks that stand side by side stay apart.
TEST(Application, ColourPaletteTextKeepsItsContrast) {
  const PaletteBytes& colour = AppPalettes[0];
  for (int colors : {8, 16, 256}) {
    for (size_t i = 0; i < colour.size(); ++i) {
      // An entry of 0 shows as the error colour; one whose text is its background, nothing.
      const uint8_t attr = colour[i] == 0 ? ErrorAttr : colour[i];
      if ((attr & 0x0F) == attr >> 4) continue;
      EXPECT_GE(Contrast(attr, colors), 3.0) << "entry " << i + 1 << " (" << std::hex << int(attr)
                                             << std::dec << ") in " << colors << " colours";
    }
    const struct {
      const char* Name;
      uint8_t A, B;
    } apart[] = {
        {"menu item, disabled", 0x70, 0x76},        {"menu item, hot letter", 0x70, 0x74},
        {"highlighted item, disabled", 0x20, 0x26}, {"highlighted item, hot letter", 0x20, 0x24},
        {"cluster, hot letter", 0x30, 0x35},        {"dialog text, close box", 0x70, 0x72}};
    for (const auto& p : apart) {
      EXPECT_FALSE(MapAttribute(p.A, colors) == MapAttribute(p.B, colors))
          << p.Name << " in " << colors << " colours";
    }
  }
}

TEST(Application, HelpFileIsFoundInTheCurrentThenTheProgramDirectory) {
  namespace fs = std::filesystem;
  fs::path tmp = fs::temp_directory_path() / "zemadm_helpfile_test";
  fs::remove_all(tmp);
  fs::create_directories(tmp);
  fs::path cwd = fs::current_path();
  fs::current_path(tmp);
  dos::ResetDosState();
  SetHelpFile("nosuch.hlp");
  EXPECT_TRUE(HelpFileName().empty());
  std::ofstream(tmp / "here.hlp") << "x";
  SetHelpFile("here.hlp");
  EXPECT_EQ(HelpFileName().Text(), dos::NativeToDosPath((tmp / "here.hlp").string()));
  EXPECT_TRUE(HelpFileName().IsHost());
  fs::current_path(cwd);
  dos::ResetDosState();
  fs::remove_all(tmp);
}

}  // namespace
