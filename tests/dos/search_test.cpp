#include "dos/search.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>

#include <cstring>
#include <ctime>

#include "dos/host.h"
#include "dos/paths.h"
#include "temp_tree.h"

using namespace dos;

namespace {

// Every name a search returns, in order, with DosError after the last FindNext.
std::vector<std::string> Names(const std::string& path, uint8_t mask, int* lastError = nullptr) {
  std::vector<std::string> names;
  SearchRec rec;
  FindFirst(path, mask, rec);
  int first = DosError;
  while (DosError == 0) {
    names.push_back(rec.Name);
    FindNext(rec);
  }
  if (lastError) *lastError = names.empty() ? first : DosError;
  return names;
}

using V = std::vector<std::string>;

}  // namespace

TEST(MaskAdmits, ReadOnlyAndArchiveNeverFilter) {
  struct Case {
    uint8_t attr, mask;
    bool admitted;
  } cases[] = {
      {0, 0, true},
      {Archive | ReadOnly, 0, true},
      {Hidden | Archive, 0, false},
      {Hidden | Archive, Hidden, true},
      {Directory, 0, false},
      {Directory, Directory, true},
      {Directory, ReadOnly | Directory | Archive, true},
      {Directory | Hidden, Directory, false},  // a hidden directory needs both bits
      {Directory | Hidden, Directory | Hidden, true},
      {SysFile, Hidden | Directory, false},
      {SysFile | Hidden, AnyFile, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MaskAdmits(c.attr, c.mask), c.admitted) << int(c.attr) << " / " << int(c.mask);
  }
}

TEST(Wildcards, LongNameRules) {
  struct Case {
    const char *pattern, *name;
    bool match;
  } cases[] = {
      {"*.*", "README", true},
      {"*.*", "A.B.C", true},
      {"*", "A.TXT", true},
      {"*.", "README", true},
      {"*.", "A.TXT", false},
      {"*.ID", "client7.id", true},
      {"*.ID", "A.IDX", false},
      {"*.ID", "A.B.ID", true},  // the last extension counts
      {"*.ID", "ID", false},
      {"*.TX?", "A.TXT", true},
      {"*.TX?", "A.TX", true},  // a trailing "?" may match nothing
      {"*.TX?", "A.TXTT", false},
      {"FILE????.TXT", "FILE1.TXT", true},
      {"FILE????.TXT", "FILE12345.TXT", false},
      {"?.ID", "AB.ID", false},
      {"A?C", "ABC", true},
      {"A?C", "AC", false},  // only at the end of a part may "?" match nothing
      {"A.*", "A", true},
      {"A.*", "A.B", true},
      {"A*Z", "A.B.Z", true},  // "*" runs over dots
      {"CLIENT7.ID", "Client7.Id", true},
      {"CAF\x90", "caf\x82", true},
      {"*A*A*A*A*B", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", false},
      {"", "A", false},
      {"", "", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
  }
}

TEST(PackedTime, PacksAndUnpacksTheDosWay) {
  DateTime dt{2024, 3, 15, 13, 45, 31};
  int32_t packed = 0;
  PackTime(dt, packed);
  EXPECT_EQ(uint32_t(packed), 0x586F6DAFu);
  DateTime back{};
  UnpackTime(packed, back);
  EXPECT_EQ(back.Year, 2024);
  EXPECT_EQ(back.Month, 3);
  EXPECT_EQ(back.Day, 15);
  EXPECT_EQ(back.Hour, 13);
  EXPECT_EQ(back.Min, 45);
  EXPECT_EQ(back.Sec, 30);  // two-second steps
  DateTime last{2107, 12, 31, 23, 59, 58};
  PackTime(last, packed);
  UnpackTime(packed, back);
  EXPECT_EQ(back.Year, 2107);
  EXPECT_EQ(back.Sec, 58);
}

TEST(PackedTime, HostTimesOutsideTheDosRangeAreClamped) {
  DateTime dt{};
  UnpackTime(PackHostTime(0), dt);  // 1970
  EXPECT_EQ(dt.Year, 1980);
  UnpackTime(PackHostTime(time_t(5000000000LL)), dt);  // 2128
  EXPECT_EQ(dt.Year, 2107);
}

TEST(PackedTime, HostTimesMatchLocalTimeInRealZones) {
  // Real zones, each first proven loaded by a known offset (a machine without zone data falls
  // back to UTC everywhere and would prove nothing): one with summer time, one that moves by
  // half an hour, one that changes at 02:45. Each is walked in several orders, the earliest
  // stamps (the Nix store's time 1) included, since a cache of conversions would be hit by
  // whatever came first.
  struct Zone {
    const char* tz;
    time_t known;      // an instant whose offset tells the zone loaded
    long knownOffset;  // seconds east of UTC at that instant
    time_t from;
  } zones[] = {
      {"UTC", 1700000000, 0, 0},
      {"America/New_York", 1700000000, -5 * 3600, 1699000000},
      {"Australia/Lord_Howe", 1700000000, 11 * 3600, 1696000000},
      {"Pacific/Chatham", 1700000000, 13 * 3600 + 45 * 60, 1696000000},
  };
  std::string saved = getenv("TZ") ? getenv("TZ") : "";
  bool had = getenv("TZ") != nullptr;
  auto expect = [](time_t t) {
    struct tm tm {};
    localtime_r(&t, &tm);
    DateTime dt{uint16_t(std::clamp(tm.tm_year + 1900, 1980, 2107)),
                uint16_t(tm.tm_mon + 1),
                uint16_t(tm.tm_mday),
                uint16_t(tm.tm_hour),
                uint16_t(tm.tm_min),
                uint16_t(tm.tm_sec)};
    int32_t packed = 0;
    PackTime(dt, packed);
    return packed;
  };
  for (const auto& z : zones) {
    setenv("TZ", z.tz, 1);
    tzset();
    struct tm probe {};
    localtime_r(&z.known, &probe);
    ASSERT_EQ(probe.tm_gmtoff, z.knownOffset) << z.tz << " did not load (tzdata missing?)";
    std::vector<time_t> order = {1, 2, 1799, 1800, 3600};
    for (time_t t = z.from; t < z.from + 400 * 86400; t += 7 * 60 + 13) order.push_back(t);
    std::vector<time_t> backwards(order.rbegin(), order.rend());
    std::vector<time_t> interleaved;
    for (size_t i = 0; i < order.size(); ++i)
      interleaved.push_back(order[i % 2 ? i : order.size() - 1 - i]);
    for (const auto* walk : {&order, &backwards, &interleaved}) {
      for (time_t t : *walk) ASSERT_EQ(PackHostTime(t), expect(t)) << z.tz << " at " << t;
    }
    DateTime first{};
    UnpackTime(PackHostTime(1), first);
    EXPECT_NE(first.Day, 0) << z.tz;
  }
  if (had) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

using Search = TempTree;

TEST_F(Search, AttributeMasksTable) {
  MakeDir("sub");
  MakeDir("sub/dir");
  MakeDir("sub/.hdir");
  MakeFile("sub/plain.txt", "12345");
  MakeFile("sub/.hidden");
  ASSERT_EQ(mkfifo(Native("sub/pipe").c_str(), 0644), 0);
  struct Case {
    uint8_t mask;
    V names;
  } cases[] = {
      {0, {"PLAIN.TXT"}},
      {ReadOnly | Archive, {"PLAIN.TXT"}},
      {Directory, {".", "..", "DIR", "PLAIN.TXT"}},
      {ReadOnly | Directory | Archive, {".", "..", "DIR", "PLAIN.TXT"}},
      {Hidden, {".HIDDEN", "PLAIN.TXT"}},
      {SysFile, {"PIPE", "PLAIN.TXT"}},
      {Hidden | Directory, {".", "..", ".HDIR", ".HIDDEN", "DIR", "PLAIN.TXT"}},
      {AnyFile, {".", "..", ".HDIR", ".HIDDEN", "DIR", "PIPE", "PLAIN.TXT"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Names("D:\\SUB\\*.*", c.mask), c.names) << "mask " << int(c.mask);
  }
}

TEST_F(Search, RecordFieldsAndOrder) {
  MakeDir("Sub");
  MakeFile("b.txt", "hello");
  MakeFile("A.TXT");
  MakeFile("readme");
  struct timespec times[2] = {{0, UTIME_OMIT}, {0, 0}};
  struct tm tm {};
  tm.tm_year = 124, tm.tm_mon = 2, tm.tm_mday = 15, tm.tm_hour = 13, tm.tm_min = 45;
  tm.tm_sec = 31, tm.tm_isdst = -1;
  times[1].tv_sec = mktime(&tm);
  ASSERT_EQ(utimensat(AT_FDCWD, Native("b.txt").c_str(), times, 0), 0);

  // The root of a drive has no "." and "..".
  EXPECT_EQ(Names("D:\\*.*", AnyFile), (V{"A.TXT", "B.TXT", "README", "SUB"}));
  SearchRec rec;
  FindFirst("D:\\B.*", AnyFile, rec);
  ASSERT_EQ(DosError, 0);
  EXPECT_EQ(rec.Name, "B.TXT");
  EXPECT_EQ(rec.NativeName(), "b.txt");
  EXPECT_EQ(rec.Attr, Archive);
  EXPECT_EQ(rec.Size, 5);
  EXPECT_EQ(uint32_t(rec.Time), 0x586F6DAFu);
  FindFirst("D:\\SUB", AnyFile, rec);
  EXPECT_EQ(rec.Attr, Directory);
  EXPECT_EQ(rec.Size, 0);
}

TEST_F(Search, ReadOnlyIsWhatWeMayNotWrite) {
  MakeFile("mine.txt");
  MakeFile("theirs.txt");
  ASSERT_EQ(chmod(root_.c_str(), 0755), 0);
  ASSERT_EQ(chmod(Native("theirs.txt").c_str(), 0644), 0);
  ASSERT_EQ(chmod(Native("mine.txt").c_str(), 0666), 0);
  // Seen by an ordinary user (root may write anything): a child that gave root up.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      _exit(99);
    SearchRec rec;
    FindFirst("D:\\*.TXT", AnyFile, rec);
    uint8_t mine = rec.Attr;
    FindNext(rec);
    _exit(mine == Archive && rec.Attr == (Archive | ReadOnly) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 99) GTEST_SKIP() << "cannot give up root here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(Search, PathsAndErrors) {
  MakeDir("sub");
  MakeFile("sub/a.id");
  MakeFile("sub/b.idx");
  ChDir("D:\\SUB");
  ASSERT_EQ(IOResult(), 0);
  struct Case {
    const char* path;
    V names;
    int error;  // DosError when the search ends
  } cases[] = {
      {"*.ID", {"A.ID"}, 18},
      {"D:*.ID", {"A.ID"}, 18},  // the drive's own directory
      {"d:\\sub\\*.id", {"A.ID"}, 18},
      {"..\\SUB\\B.IDX", {"B.IDX"}, 18},
      {"*.DLD", {}, 18},
      {"D:\\SUB\\", {}, 18},  // a pattern ending in "\"
      {"D:\\NOPE\\*.*", {}, 3},
      {"D:\\S*\\*.*", {}, 3},  // a wildcard in a directory part
      {"D:\\SUB\\A.ID\\*.*", {}, 3},
      {"Q:\\*.*", {}, 3},
      {"", {}, 18},
  };
  for (const auto& c : cases) {
    int error = -1;
    EXPECT_EQ(Names(c.path, 0, &error), c.names) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
  }
  EXPECT_EQ(IOResult(), 0) << "a search never reports through IOResult";
}

TEST_F(Search, UnmappableNamesShowQuestionMarksAndCanBeOpened) {
  MakeFile("r\xe2\x82\xac.id", "x");
  MakeFile("bad\xff.id", "y");
  SearchRec rec;
  FindFirst("D:\\*.ID", AnyFile, rec);
  ASSERT_EQ(DosError, 0);
  EXPECT_EQ(rec.Name, "BAD?.ID");
  EXPECT_EQ(rec.NativeName(), "bad\xff.id");
  EXPECT_TRUE(ResolvePath("D:\\" + rec.Name, false, nullptr));
  FindNext(rec);
  EXPECT_EQ(rec.Name, "R?.ID");
  EXPECT_TRUE(ResolvePath("D:\\" + rec.Name, false, nullptr));
}

namespace {

// Pretends one entry vanished between the listing and its stat.
class VanishingHost : public Host {
 public:
  int Stat(const char* path, struct stat* st) override {
    std::string_view p = path;
    if (p.size() >= 9 && p.substr(p.size() - 9) == "/gone.txt") {
      errno = ENOENT;
      return -1;
    }
    return Host::Stat(path, st);
  }
};

}  // namespace

TEST_F(Search, EntryVanishingBeforeItsStatIsSkipped) {
  MakeFile("gone.txt");
  MakeFile("kept.txt");
  ASSERT_EQ(symlink("nowhere", Native("dangling").c_str()), 0);
  VanishingHost host;
  ScopedHost use(host);
  EXPECT_EQ(Names("D:\\*.*", AnyFile), (V{"KEPT.TXT"}));
}

namespace {

// Counts the stats made, and fails the directory read after `failAfter` entries.
class CountingHost : public Host {
 public:
  int Stat(const char* path, struct stat* st) override {
    ++stats;
    return Host::Stat(path, st);
  }
  int StatAt(int dirFd, const char* name, struct stat* st) override {
    ++stats;
    return Host::StatAt(dirFd, name, st);
  }
  struct dirent* ReadDir(DIR* dir) override {
    if (failAfter >= 0 && reads++ == failAfter) {
      errno = EIO;
      return nullptr;
    }
    return Host::ReadDir(dir);
  }
  int stats = 0;
  int reads = 0;
  int failAfter = -1;
};

}  // namespace

// A listing needs no stat where the directory tells an entry's kind: a large directory lists
// at once, and only the entries asked for are looked at.
TEST_F(Search, ListingNeedsNoStatPerEntry) {
  for (int i = 0; i < 50; ++i) MakeFile("F" + std::to_string(i) + ".ID");
  MakeDir("SUB");
  CountingHost host;
  ScopedHost use(host);
  dos::Listing listing;
  ASSERT_EQ(ListDirectory("D:\\*.*", AnyFile, listing), 0);
  EXPECT_EQ(listing.size(), 51u);
  EXPECT_LE(host.stats, 5) << "a stat per entry";
  SearchRec rec;
  ASSERT_TRUE(ReadDetails(listing, 0, rec));
  EXPECT_EQ(rec.Name, "F0.ID");
  EXPECT_EQ(rec.Attr, Archive);
}

// A directory that fails part-way through is told apart from its end: DosError 30 after the
// entries that could be read.
TEST_F(Search, AReadFaultIsNotTheEndOfTheDirectory) {
  for (const char* name : {"A.ID", "B.ID", "C.ID", "D.ID"}) MakeFile(name);
  CountingHost host;
  host.failAfter = 2;
  ScopedHost use(host);
  int last = -1;
  EXPECT_EQ(Names("D:\\*.ID", 0, &last).size(), 2u);
  EXPECT_EQ(last, 30);
  host.reads = 0;
  host.failAfter = 0;
  EXPECT_EQ(Names("D:\\*.ID", 0, &last).size(), 0u);
  EXPECT_EQ(last, 30);
}
