/*
 * Builds a small host directory tree that appears as drive D:, makes one of its directories
 * current and checks the two sorted lists ReadDirectory returns for a mask. ReadDirectory takes no
 * path, so ChDir must come first, and IOResult confirms the change. Further tests cover the DOS
 * state around the call, very large directories and names that look alike. Entries have a shown
 * name, read by At, and a host name, read by NativeAt.
 */
#include "filedlg/read_directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "dos/drives.h"
#include "dos/temp_tree.h"

namespace {

std::vector<std::string> Names(const TCollection& c) {
  std::vector<std::string> out;
  for (int i = 0; i < c.Count(); ++i) out.push_back(*c.At(i));
  return out;
}

bool Has(const TCollection& c, const std::string& name) {
  auto names = Names(c);
  return std::find(names.begin(), names.end(), name) != names.end();
}

class ReadDirectoryTest : public TempTree {
 protected:
  // The base class must set up first, since MakeDir and MakeFile work inside its tree. The
  // mixed-case names show that masks ignore case and that lists show capitals; gamma.idx checks
  // that "*.id" does not match a longer extension.
  void SetUp() override {
    TempTree::SetUp();
    MakeDir("SUB/INNER");
    MakeDir("9LIVES");
    MakeDir(".hidden");
    MakeDir("_LATE");
    MakeDir("dir.id");  // a directory never counts as a file, whatever its name
    MakeFile("alpha.id");
    MakeFile("BETA.ID");
    MakeFile(".secret.id");
    MakeFile("gamma.idx");
    MakeFile("readme.txt");
    MakeFile("SUB/one.id");
  }
};

// The mask filters files alone: "NOTHING.*" empties the file list and leaves the directories and
// drives. Order follows character codes, so '.' comes before digits, then capitals, '[' and '_'.
TEST_F(ReadDirectoryTest, ListsForRootsAndSubdirectories) {
  struct Case {
    std::string dir, mask;
    std::vector<std::string> dirs, files;
  } cases[] = {
      // A root has no "..": subdirectories (hidden ones too), then the drives; "_" sorts
      // after "[".
      {"D:\\",
       "*.id",
       {".HIDDEN", "9LIVES", "DIR.ID", "SUB", "[A:]", "[B:]", "[C:]", "[D:]", "_LATE"},
       {".SECRET.ID", "ALPHA.ID", "BETA.ID"}},
      {"D:\\",
       "*.*",
       {".HIDDEN", "9LIVES", "DIR.ID", "SUB", "[A:]", "[B:]", "[C:]", "[D:]", "_LATE"},
       {".SECRET.ID", "ALPHA.ID", "BETA.ID", "GAMMA.IDX", "README.TXT"}},
      {"D:\\SUB", "*.ID", {"..", "INNER", "[A:]", "[B:]", "[C:]", "[D:]"}, {"ONE.ID"}},
      {"D:\\SUB\\INNER", "*.id", {"..", "[A:]", "[B:]", "[C:]", "[D:]"}, {}},
      {"D:\\",
       "NOTHING.*",
       {".HIDDEN", "9LIVES", "DIR.ID", "SUB", "[A:]", "[B:]", "[C:]", "[D:]", "_LATE"},
       {}},
  };
  for (const auto& k : cases) {
    dos::ChDir(k.dir);
    ASSERT_EQ(dos::IOResult(), 0) << k.dir;
    DirectoryLists lists = ReadDirectory(k.mask);
    EXPECT_EQ(Names(*lists.DirList), k.dirs) << k.dir << " " << k.mask;
    EXPECT_EQ(Names(*lists.FileList), k.files) << k.dir << " " << k.mask;
  }
}

TEST_F(ReadDirectoryTest, DrivesInLetterOrderAndStateUnchanged) {
  auto extra = [this](const std::string& name) {
    MakeDir(name + "/WORK");
    return Native(name);
  };
  dos::AddDrive('F', extra("f"));
  dos::AddDrive('Z', extra("z"));
  // Gives F: a current directory of its own before returning to D:, so the test can see whether
  // looking at the drives resets it.
  dos::ChDir("F:\\WORK");
  dos::ChDir("D:\\SUB\\INNER");
  const std::string cBefore = dos::GetDir(3);
  ASSERT_EQ(dos::IOResult(), 0);

  DirectoryLists lists = ReadDirectory("*.*");
  EXPECT_EQ(Names(*lists.DirList),
            (std::vector<std::string>{"..", "[A:]", "[B:]", "[C:]", "[D:]", "[F:]", "[Z:]"}));
  EXPECT_EQ(dos::CurrentDrive(), 'D');
  // GetDir takes 0 for the current drive and otherwise the letter's place in the alphabet: 3 is
  // C:, 6 is F: and 26 is Z:.
  EXPECT_EQ(dos::GetDir(0), "D:\\SUB\\INNER");
  EXPECT_EQ(dos::GetDir(3), cBefore);
  EXPECT_EQ(dos::GetDir(6), "F:\\WORK");
  EXPECT_EQ(dos::GetDir(26), "Z:\\");
  EXPECT_EQ(dos::IOResult(), 0) << "the probe of missing drives leaves no error pending";
}

TEST_F(ReadDirectoryTest, AnErrorPendingBeforehandDoesNotHideDriveC) {
  // IOResult is deliberately not called before the listing, because reading the error would also
  // clear it.
  dos::ChDir("Q:");  // leaves 15 pending
  dos::ChDir("D:\\");
  DirectoryLists lists = ReadDirectory("*.*");
  EXPECT_TRUE(Has(*lists.DirList, "[C:]"));
}

// Text without brackets comes back unchanged, so directory names and drive entries can go through
// the same call. Doubled brackets go completely, not just one pair.
TEST(StripBracketsTest, Table) {
  struct Case {
    std::string in, out;
  } cases[] = {{"[A:]", "A:"}, {"[C:]", "C:"}, {"SUB", "SUB"},
               {"..", ".."},   {"", ""},       {"[[X]]", "X"}};
  for (const auto& k : cases) EXPECT_EQ(StripBrackets(k.in), k.out) << k.in;
  EXPECT_EQ(DriveEntry('Q'), "[Q:]");
}

// More names than the classic collection held: every client stays reachable.
TEST_F(ReadDirectoryTest, EveryNameOfALargeDirectoryIsListed) {
  MakeDir("BIG");
  const int n = MaxCollectionSize + 20;
  // "BIG/F00000.ID" takes 13 characters and the terminator, so 16 bytes leave room for a sixth
  // digit. The zero padding makes alphabetical order equal numerical order, which the checks of
  // the first and last name rely on.
  char name[16];
  for (int i = 0; i < n; ++i) {
    // Links to a directory count as directories and are much quicker to remove.
    snprintf(name, sizeof name, "BIG/D%05d", i);
    // The target "." is resolved from the link's own place, so each link leads back to BIG. A
    // listing that descended into subdirectories would go round in circles here.
    std::filesystem::create_directory_symlink(".", Native(name));
    snprintf(name, sizeof name, "BIG/F%05d.ID", i);
    MakeFile(name);
  }
  dos::ChDir("D:\\BIG");
  DirectoryLists lists = ReadDirectory("*.ID");
  ASSERT_EQ(lists.FileList->Count(), n);
  EXPECT_EQ(*lists.FileList->At(0), "F00000.ID");
  snprintf(name, sizeof name, "F%05d.ID", n - 1);
  EXPECT_EQ(*lists.FileList->At(n - 1), name);
  EXPECT_EQ(lists.FileList->NativeAt(n - 1), name);
  EXPECT_EQ(lists.DirList->Count(), n + 5);  // "..", the subdirectories, A: to D:
  for (const char* entry : {"..", "[A:]", "[B:]", "[C:]", "[D:]"})
    EXPECT_TRUE(Has(*lists.DirList, entry)) << entry;
  EXPECT_EQ(dos::GetDir(0), "D:\\BIG");
}

// Names that show alike (a twin in another case, characters CP437 lacks) are each listed,
// each with its own host name.
TEST_F(ReadDirectoryTest, TwinsAreListedEachWithItsOwnName) {
  // Needs a host file system that tells upper from lower case; otherwise the twins would be one
  // entry.
  MakeDir("TWINS/sub");
  MakeDir("TWINS/SUB");
  MakeFile("TWINS/a.id");
  MakeFile("TWINS/A.ID");
  MakeFile("TWINS/\xe6\x97\xa5.id");
  MakeFile("TWINS/\xe7\xa8\x8b.id");
  dos::ChDir("D:\\TWINS");
  DirectoryLists lists = ReadDirectory("*.ID");
  // Equal shown names are ordered by the bytes of their host names: 0xE6 before 0xE7, and "A.ID"
  // before "a.id". '?' sorts before 'A', so the two unshowable names come first.
  EXPECT_EQ(Names(*lists.FileList), (std::vector<std::string>{"?.ID", "?.ID", "A.ID", "A.ID"}));
  std::vector<std::string> natives;
  for (int i = 0; i < lists.FileList->Count(); ++i) natives.push_back(lists.FileList->NativeAt(i));
  EXPECT_EQ(natives,
            (std::vector<std::string>{"\xe6\x97\xa5.id", "\xe7\xa8\x8b.id", "A.ID", "a.id"}));
  // Index 0 is "..", so the twin directories stand at 1 and 2.
  EXPECT_EQ(lists.DirList->NativeAt(1), "SUB");
  EXPECT_EQ(lists.DirList->NativeAt(2), "sub");
}

}  // namespace
