// The whole console under random input: keys from the full key table, printable and control
// characters, mouse presses, double clicks, drags and the wheel at random cells, resizes.
// Nothing may crash, hang or leak, no file may appear outside USERIDS and DLOADS, and every ID
// file written must read back. Seeded: ZEM_MONKEY_SEED replays a run; ZEM_MONKEY_EVENTS and
// ZEM_MONKEY_SECONDS bound it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "app/startup.h"
#include "definitions/home_dir.h"
#include "definitions/id_file.h"
#include "dos/drives.h"
#include "dos/paths.h"
#include "dos/run_error.h"
#include "platform/drivers/memory_driver.h"
#include "platform/program.h"

namespace {

namespace fs = std::filesystem;

long EnvOr(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

std::set<std::string> TreeOf(const fs::path& root) {
  std::set<std::string> files;
  for (auto& e : fs::recursive_directory_iterator(root)) files.insert(e.path().string());
  return files;
}

const uint16_t kKeys[] = {
    kbEnter,    kbEsc,      kbTab,       kbShiftTab, kbBack,    kbDel,      kbIns,      kbHome,
    kbEnd,      kbPgUp,     kbPgDn,      kbUp,       kbDown,    kbLeft,     kbRight,    kbCtrlEnter,
    kbCtrlBack, kbCtrlLeft, kbCtrlRight, kbCtrlHome, kbCtrlEnd, kbCtrlPgUp, kbCtrlPgDn, kbAltSpace,
    kbSpace,    kbF1,       kbF2,        kbF3,       kbF5,      kbF10,      kbShiftF1,  kbCtrlF5,
    kbAltF3,    kbAltA,     kbAltC,      kbAltD,     kbAltE,    kbAltI,     kbAltK,     kbAltN,
    kbAltO,     kbAltY,     kbAlt1,      kbAlt9,     0x1519 /* Ctrl-Y */};

// One random script, weighted towards what moves through the wizards.
void Script(TMemoryDriver& d, std::mt19937& rng, int count, int& cols, int& rows) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int i = 0; i < count; ++i) {
    int kind = pick(100);
    if (kind < 30) {
      d.Key(kKeys[pick(sizeof(kKeys) / sizeof(kKeys[0]))]);
    } else if (kind < 55) {
      static const char kTyped[] = "abcxyzABC019 -/\\.*?:=~";
      d.Type(std::string(1, kTyped[pick(sizeof(kTyped) - 1)]));
    } else if (kind < 60) {
      char c = static_cast<char>(pick(256));
      d.Key(static_cast<uint16_t>(ScanCodeOf(c) << 8 | static_cast<uint8_t>(c)));
    } else if (kind < 80) {
      d.Click(pick(cols), pick(rows), pick(10) == 0 ? mbRightButton : mbLeftButton);
    } else if (kind < 87) {
      d.DoubleClick(pick(cols), pick(rows));
    } else if (kind < 92) {
      int x = pick(cols), y = pick(rows);
      d.Press(x, y).Move(pick(cols), pick(rows)).Wait(pick(600)).Release(pick(cols), pick(rows));
    } else if (kind < 97) {
      d.Wheel(pick(cols), pick(rows), pick(2) ? 1 : -1);
    } else if (kind < 99) {
      if (pick(20) == 0)
        d.Key(pick(2) ? kbAltX : kbAltQ);  // now and then the way out
      else
        d.Wait(pick(1000));
    } else {
      // Mostly the usual size; now and then something small or large.
      static const std::pair<int, int> kSizes[] = {{80, 25}, {80, 25},  {20, 6},
                                                   {1, 1},   {200, 60}, {81, 30}};
      auto [c, r] = kSizes[pick(6)];
      cols = c;
      rows = r;
      d.Resize(c, r);
    }
  }
}

TEST(Monkey, RandomInputNeverCrashesHangsOrWritesOutsideTheDefinitionDirectories) {
  const unsigned seed = static_cast<unsigned>(EnvOr("ZEM_MONKEY_SEED", 20261216));
  const long events = EnvOr("ZEM_MONKEY_EVENTS", 100000);
  const long seconds = EnvOr("ZEM_MONKEY_SECONDS", 60);
  SCOPED_TRACE("ZEM_MONKEY_SEED=" + std::to_string(seed));
  std::mt19937 rng(seed);

  fs::path home = fs::temp_directory_path() / ("zemadm-monkey-" + std::to_string(::getpid()));
  fs::remove_all(home);
  fs::create_directories(home / "USERIDS");
  fs::create_directories(home / "DLOADS");
  fs::create_directories(home / "DIST" / "SUB");
  for (int i = 0; i < 30; ++i)
    std::ofstream(home / "DIST" / ("file" + std::to_string(i) + ".txt")) << i;
  std::ofstream(home / "USERIDS" / "CLIENT7.ID")
      << "LOG=X.LOG\r\nPW=ONE\r\nPW=TWO\r\nDLOAD=NULL\r\n";
  const std::set<std::string> before = TreeOf(home);
  const fs::path cwd = fs::current_path();
  fs::current_path(home);
  dos::ResetDosState();
  const dos::DosPath homeDos = dos::NativeHostPath(home.string(), true);

  auto start = std::chrono::steady_clock::now();
  long sent = 0;
  int runs = 0, runErrors = 0;
  int cols = 80, rows = 25;
  while (sent < events &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(seconds)) {
    TMemoryDriver driver(cols, rows, 256);
    TScreen::Init(&driver);
    const int batch = 2000;
    Script(driver, rng, batch, cols, rows);
    sent += batch;
    // Quit and Alt-X end a run; the console starts again until the script is used up.
    for (bool more = true; more;) {
      try {
        RunConsoleAt(homeDos);
        ++runs;
      } catch (const ScriptExhausted&) {
        more = false;
      } catch (const dos::RunError&) {
        ++runErrors;  // a file the monkey chose could not be read: the program would end here
      }
    }
    TScreen::Driver = nullptr;
    dos::ChDir(homeDos);
    ASSERT_EQ(dos::IOResult(), 0);
  }
  fs::current_path(cwd);
  dos::ResetDosState();
  RecordProperty("events", std::to_string(sent));
  std::cout << "monkey: seed " << seed << ", " << sent << " events in " << runs << " runs, "
            << runErrors << " run-time errors\n";

  // Nothing new outside USERIDS and DLOADS; nothing there but definition files.
  for (const std::string& f : TreeOf(home)) {
    if (before.count(f)) continue;
    fs::path p(f);
    std::string dir = p.parent_path().filename().string();
    EXPECT_TRUE(dir == "USERIDS" || dir == "DLOADS") << "unexpected file " << f;
    std::string ext = p.extension().string();
    EXPECT_TRUE(ext == ".ID" || ext == ".DLD") << "unexpected file " << f;
    if (ext == ".ID") {
      ClearClientId();
      IdFileName = dos::NativeToDosPath(f);
      EXPECT_NO_THROW(ReadIdFile()) << f;
    }
  }
  fs::remove_all(home);
}

}  // namespace
