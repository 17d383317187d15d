/*
 * Checks ChDir, GetDir, CurrentDrive and IOResult on a temporary tree that appears as drive D.
 * Each drive keeps a directory of its own, and a ChDir that succeeds sets both that directory and
 * the current drive. The outcome waits in IOResult, which reading clears, so the tests read it
 * before the next step could hide it.
 */
#include "dos/drives.h"

#include <gtest/gtest.h>

#include "dos/paths.h"
#include "temp_tree.h"

using namespace dos;

using Drives = TempTree;

TEST_F(Drives, StartStateIsDriveCInTheProcessDirectory) {
  EXPECT_EQ(CurrentDrive(), 'C');
  EXPECT_EQ(GetDir(0), NativeToDosPath(std::filesystem::current_path().string()));
  EXPECT_TRUE(DriveExists('c'));
  EXPECT_FALSE(DriveExists('A'));
  // Drives are numbered from A = 1, so 17 is Q; asking for it gives its root and leaves IOResult
  // at 0.
  EXPECT_EQ(GetDir(17), "Q:\\");  // a drive that does not exist
  EXPECT_EQ(IOResult(), 0);
}

TEST_F(Drives, ChDirTable) {
  MakeDir("data/sub");
  MakeDir("SUB");
  MakeFile("FILE.TXT");
  const std::string c = GetDir(3);
  // Each row starts from D:\DATA, with C current in its own directory.
  struct Case {
    std::string path;
    int ioResult;
    std::string dirAfter;  // GetDir(0) afterwards
    std::string dAfter;    // GetDir(4) afterwards
  } cases[] = {
      {"D:", 0, "D:\\DATA", "D:\\DATA"},
      {"d:", 0, "D:\\DATA", "D:\\DATA"},
      {"C:\\NOPE-ZEMDOS", 3, c, "D:\\DATA"},
      {"Q:", 15, c, "D:\\DATA"},
      {"Q:\\X", 15, c, "D:\\DATA"},
      {"D:\\SUB", 0, "D:\\SUB", "D:\\SUB"},
      {"D:SUB", 0, "D:\\DATA\\SUB", "D:\\DATA\\SUB"},  // relative to D's own directory
      {"D:..", 0, "D:\\", "D:\\"},
      {"D:\\..\\..", 0, "D:\\", "D:\\"},   // ".." above the root is dropped
      {"D:\\FILE.TXT", 3, c, "D:\\DATA"},  // not a directory
      {"D:\\DATA\\*", 3, c, "D:\\DATA"},
      {"", 3, c, "D:\\DATA"},
  };
  for (const auto& k : cases) {
    ChDir("D:\\DATA");
    // Second on purpose: the first ChDir leaves D current, and this one moves back to C while D
    // stays in \DATA. The failing rows tell the two apart by expecting c from GetDir(0).
    ChDir(c);
    ASSERT_EQ(IOResult(), 0);
    ChDir(k.path);
    EXPECT_EQ(IOResult(), k.ioResult) << k.path;
    EXPECT_EQ(GetDir(0), k.dirAfter) << k.path;
    EXPECT_EQ(GetDir(4), k.dAfter) << k.path;
    EXPECT_EQ(IOResult(), 0) << "reading IOResult clears it";
  }
}

TEST_F(Drives, EachDriveKeepsItsOwnDirectory) {
  MakeDir("A/B");
  const std::string c = GetDir(3);
  ChDir("D:\\A\\B");
  ChDir("C:");
  EXPECT_EQ(GetDir(0), c);
  EXPECT_EQ(GetDir(4), "D:\\A\\B");
  ChDir("D:");
  EXPECT_EQ(GetDir(0), "D:\\A\\B");
  EXPECT_EQ(IOResult(), 0);
}

TEST_F(Drives, GetDirShowsNativeNamesUpperCase) {
  MakeDir("Mixed Case/caf\xc3\xa9");
  // The name on disk holds a small é in UTF-8; \x90 is the capital É in CP437.
  ChDir("D:\\mixed case\\CAF\x90");
  EXPECT_EQ(IOResult(), 0);
  EXPECT_EQ(GetDir(0), "D:\\MIXED CASE\\CAF\x90");
}

TEST_F(Drives, IOResultIsTheLastChDirsOutcome) {
  ChDir("Q:");
  EXPECT_EQ(IOResult(), 15);
  EXPECT_EQ(IOResult(), 0) << "reading clears it";
  ChDir("Q:");
  ChDir("D:");  // a pending error does not stop the next change
  EXPECT_EQ(CurrentDrive(), 'D');
  EXPECT_EQ(IOResult(), 0);
}
