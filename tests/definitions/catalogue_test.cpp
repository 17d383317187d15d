/*
 * Checks how files become fixed-column catalogue lines and how the shared Catalogue is filled,
 * compacted and shown. The plain tests call the formatting functions alone. The fixture's tests
 * put files into a temporary tree, run BuildCatalogue on a DOS path and compare the resulting
 * lines, or load entries by hand through Fill where no directory is needed. Catalogue is global,
 * so the fixture empties it before and after each test.
 */
#include "definitions/catalogue.h"

#include <gtest/gtest.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "dos/dos_time.h"
#include "dos/host.h"
#include "dos/run_error.h"
#include "dos/temp_tree.h"

namespace {

int32_t Packed(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t min) {
  int32_t p;
  dos::PackTime({year, month, day, hour, min, 0}, p);
  return p;
}

TEST(CatalogueLine, ColumnsOfTheLine) {
  struct Case {
    const char* name;
    int64_t size;
    int32_t time;
    std::string line;
  } cases[] = {
      {"README.TXT", 1234, Packed(1993, 3, 7, 9, 5), "README   TXT     1234  03-07-93   9:05"},
      {"README.TXT", 1234, Packed(1993, 3, 7, 14, 5), "README   TXT     1234  03-07-93  14:05"},
      {"MAKEFILE", 0, Packed(2000, 1, 1, 0, 15), "MAKEFILE            0  01-01-00   0:15"},
      {"A.B", 7, Packed(2005, 12, 31, 10, 0), "A        B          7  12-31-05  10:00"},
      {"BIG.DAT", 100000000, Packed(2024, 2, 29, 23, 59), "BIG      DAT100000000  02-29-24  23:59"},
      // Ten digits push every later field right; the hour keeps its zero.
      {"BIG.DAT", 1000000000, Packed(2024, 2, 29, 9, 59),
       "BIG      DAT1000000000  02-29-24  09:59"},
      // Eleven digits (10 GB): the line is not cut, the minute keeps its last digit.
      {"HUGE.ISO", 10737418240, Packed(2024, 2, 29, 17, 58),
       "HUGE     ISO10737418240  02-29-24  17:58"},
      {"LONGNAME12.TEXT", 1, Packed(1999, 6, 1, 12, 0), "LONGNAME TEX        1  06-01-99  12:00"},
      {"ABCDEFGHIJK", 1, Packed(1999, 6, 1, 12, 0), "ABCDEFGH            1  06-01-99  12:00"},
      {"ARCHIVE.TAR.GZ", 1, Packed(1999, 6, 1, 12, 0), "ARCHIVE  TAR        1  06-01-99  12:00"},
      {".PROFILE", 1, Packed(1999, 6, 1, 12, 0), ".PROFILE            1  06-01-99  12:00"},
      {".LONGERNAME", 1, Packed(1999, 6, 1, 12, 0), ".LONGERN            1  06-01-99  12:00"},
      {"A.", 1, Packed(1999, 6, 1, 12, 0), "A                   1  06-01-99  12:00"},
  };
  for (const auto& c : cases) {
    std::string line = CatalogueLine(c.name, c.size, c.time);
    EXPECT_EQ(line, c.line) << c.name << " " << c.size;
    // The size must also be readable back from the line, even where ten or eleven digits have
    // shifted the date and time.
    EXPECT_EQ(CatalogueLineSize(line), c.size) << c.name;
  }
}

// Digits are dropped from the left, which turns the year 1993 into 93 and 2000 into 00. A width of
// 0 leaves an empty text, not one digit.
TEST(CatalogueLine, ZeroPadKeepsTheLastDigits) {
  struct Case {
    int64_t value;
    int width;
    const char* text;
  } cases[] = {{1993, 2, "93"}, {5, 2, "05"},     {0, 2, "00"},
               {2000, 2, "00"}, {123, 4, "0123"}, {7, 0, ""}};
  for (const auto& c : cases) EXPECT_EQ(ZeroPad(c.value, c.width), c.text) << c.value;
}

class CatalogueTest : public TempTree {
 protected:
  void SetUp() override {
    TempTree::SetUp();
    EmptyCatalogue();
    // BuildCatalogue leaves this count to its caller, so a value from an earlier test would
    // otherwise stay.
    Catalogue.SelectedCount = 0;
  }
  void TearDown() override {
    EmptyCatalogue();
    TempTree::TearDown();
  }
  // Entries as lines, marked ones prefixed with "*".
  static std::vector<std::string> Lines() {
    std::vector<std::string> v;
    for (int i = 0; i < Catalogue.Count; ++i) {
      const auto& e = *Catalogue.Entries[i];
      v.push_back((e.Mark == ' ' ? "" : "*") + e.Line);
    }
    return v;
  }
  // Loads one entry per string, looking at its first character alone: "*" marks the entry, and ""
  // leaves it unmarked, since its first character is the terminating NUL. Each line is L plus the
  // entry's starting index, so that after compaction a line still tells where its entry came from.
  static void Fill(std::initializer_list<const char*> marked) {
    EmptyCatalogue();
    for (const char* m : marked) {
      auto e = std::make_unique<CatalogueEntry>();
      e->Line = "L" + std::to_string(Catalogue.Count);
      e->Mark = *m == '*' ? SelectionMark : ' ';
      Catalogue.Entries[Catalogue.Count++] = std::move(e);
    }
  }
};

TEST_F(CatalogueTest, BuildsFilesOnlyInDirectoryOrder) {
  MakeDir("TOOLS/SUB");
  MakeStamped("TOOLS/PROG.EXE", 2048, 1993, 1, 15, 10, 30);
  MakeStamped("TOOLS/help.txt", 3072, 1993, 3, 7, 9, 5);
  MakeStamped("TOOLS/MAKEFILE", 0, 2000, 1, 1, 0, 15);
  MakeStamped("TOOLS/BIG.DAT", 1000000000, 2024, 2, 29, 23, 59);
  MakeStamped("TOOLS/.hidden", 5, 2001, 1, 1, 1, 1);
  Fill({"*", "", "*"});  // the old entries go
  Catalogue.SelectedCount = 2;

  // The lower-case path must find TOOLS, and help.txt must come out in capitals. SUB and .hidden
  // match nothing in the expected list.
  BuildCatalogue("d:\\tools\\*.*");
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "BIG      DAT1000000000  02-29-24  23:59",
                         "HELP     TXT     3072  03-07-93   9:05",
                         "MAKEFILE            0  01-01-00   0:15",
                         "PROG     EXE     2048  01-15-93  10:30",
                     }));
  EXPECT_EQ(Catalogue.SelectedCount, 2);  // left to the caller
  // Slots from Count on must hold no entry, so nothing of the old catalogue stays reachable behind
  // the new one.
  for (int i = Catalogue.Count; i < MaxCatalogueEntries; ++i) EXPECT_FALSE(Catalogue.Entries[i]);

  // Only directories and hidden files, nothing at all, a bad path: an empty catalogue.
  for (const char* spec :
       {"D:\\TOOLS\\S*", "D:\\TOOLS\\.*", "D:\\TOOLS\\*.NONE", "D:\\NOPE\\*.*", "Q:\\*.*"}) {
    BuildCatalogue(spec);
    EXPECT_EQ(Catalogue.Count, 0) << spec;
  }
}

TEST_F(CatalogueTest, TakesTheFirst512Files) {
  MakeDir("MANY/DIR");  // sorts before the files and does not count
  // With 600 files, F000 to F511 are kept and F512 to F599 fall away, so the limit has to apply to
  // the sorted names and not to whatever order the directory returns them in.
  for (int i = 0; i < 600; ++i) {
    char name[16];
    snprintf(name, sizeof name, "MANY/F%03d.TXT", i);
    MakeFile(name);
  }
  BuildCatalogue("D:\\MANY\\*.*");
  ASSERT_EQ(Catalogue.Count, 512);
  EXPECT_EQ(Catalogue.Entries[0]->Line.substr(0, 12), "F000     TXT");
  EXPECT_EQ(Catalogue.Entries[511]->Line.substr(0, 12), "F511     TXT");
}

// Files a DOS client could not be given under their names are left out, counted by why, and
// do not count toward the 512.
TEST_F(CatalogueTest, LeavesOutNamesADloadCannotHold) {
  MakeDir("MIX");
  for (const char* name :
       {"KEEP.TXT", "longfilename.html", "two.dots.txt", "a\r\nb.TXT", "X\r K EVI.TXT",
        "r\xe2\x82\xac.txt", "AB.TXT", "ab.txt", "Ab.Txt", "ok.txt"})
    MakeFile(std::string("MIX/") + name);
  // Of the ten files, five have names that do not fit DOS: one too long, one with two dots, two
  // with control characters and one with a euro sign. The three spellings of ab.txt collide in
  // capitals, and none of them is kept. That leaves KEEP.TXT and ok.txt.
  const CatalogueLeftOut left = BuildCatalogue("D:\\MIX\\*.*");
  EXPECT_EQ(Lines().size(), 2u);
  EXPECT_EQ(Catalogue.Entries[0]->Line.substr(0, 12), "KEEP     TXT");
  EXPECT_EQ(Catalogue.Entries[1]->Line.substr(0, 12), "OK       TXT");
  EXPECT_EQ(left.NotDosNames.Count, 5u);
  EXPECT_EQ(left.CaseTwins.Count, 3u);
  // Twins told by their own names: in capitals they would read alike.
  EXPECT_EQ(left.CaseTwins.First, (std::vector<std::string>{"AB.TXT", "Ab.Txt", "ab.txt"}));
  EXPECT_EQ(left.BeyondLimit.Count, 0u);

  // Left-out files do not take any of the 512 places.
  MakeDir("MANY");
  // The first 10 names are too long for DOS, which leaves 520 usable ones: 512 fill the catalogue
  // and 8 are counted as beyond the limit.
  for (int i = 0; i < 530; ++i) {
    char name[32];
    snprintf(name, sizeof name, "MANY/%s%03d.TXT", i < 10 ? "long_name_" : "F", i);
    MakeFile(name);
  }
  const CatalogueLeftOut many = BuildCatalogue("D:\\MANY\\*.*");
  EXPECT_EQ(Catalogue.Count, 512);
  EXPECT_EQ(many.NotDosNames.Count, 10u);
  EXPECT_EQ(many.BeyondLimit.Count, 8u);
}

// A directory that cannot be read to its end gives no catalogue that silently misses files.
TEST_F(CatalogueTest, AReadFaultEndsTheProgram) {
  MakeDir("T");
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) MakeFile(std::string("T/") + name);
  class FaultyDirectory : public dos::Host {
   public:
    struct dirent* ReadDir(DIR* dir) override {
      // A null result means the end of the directory unless errno is set, so errno is what tells
      // this fault from a short listing. The first two reads go to the real directory, so the
      // fault comes after the listing has begun.
      if (++reads == 3) {
        errno = EIO;
        return nullptr;
      }
      return Host::ReadDir(dir);
    }
    int reads = 0;
  } host;
  dos::ScopedHost use(host);
  try {
    BuildCatalogue("D:\\T\\*.*");
    // Without this the test would pass when nothing is thrown.
    ADD_FAILURE() << "built a catalogue of " << Catalogue.Count;
  } catch (const dos::RunError& e) {
    EXPECT_EQ(e.Code, 161);
  }
}

TEST_F(CatalogueTest, CompactKeepsMarkedEntriesInOrderWithBlankMarks) {
  struct Case {
    std::initializer_list<const char*> marks;
    std::vector<std::string> lines;
  } cases[] = {
      {{"*", "*", "*"}, {"L0", "L1", "L2"}},
      {{"", "", ""}, {}},
      {{"", "*", "", "", "*"}, {"L1", "L4"}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    Fill(c.marks);
    CompactCatalogue();
    // Lines() would put a star before an entry that is still marked, so plain "L1" and "L4" show
    // both that the right entries stay and that their marks were blanked.
    EXPECT_EQ(Lines(), c.lines);
    for (int i = Catalogue.Count; i < MaxCatalogueEntries; ++i) EXPECT_FALSE(Catalogue.Entries[i]);
  }
}

TEST_F(CatalogueTest, ItemsShowMarkBlankAndLineUpToCount) {
  Fill({"", "*"});
  // Index 2 equals Count here, and -1 and MaxCatalogueEntries lie outside the array, so the
  // function has to test its index at both ends before it touches an entry.
  auto items = CatalogueItem;
  EXPECT_EQ(items(0), "  L0");
  EXPECT_EQ(items(1), "\xFB L1");
  EXPECT_EQ(items(2), "");
  EXPECT_EQ(items(-1), "");
  EXPECT_EQ(items(MaxCatalogueEntries), "");
}

}  // namespace
