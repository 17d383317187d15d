/*
 * Runs a saved DLOAD file through ReadDloadFile and RefreshDload against a small SRC directory,
 * then checks the outcome, the files told as gone or changed, and the lines that would be saved.
 * The refreshed result lands in the shared download definition and catalogue, which DloadFileLines
 * and Catalogue.Count then show. The last test checks separately how a catalogue row's date
 * becomes an ISO time.
 */
#include "definitions/dload_refresh.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "definitions/dload_home.h"

namespace {

using V = std::vector<std::string>;

class Refresh : public DloadHome {
 protected:
  void SetUp() override {
    DloadHome::SetUp();
    MakeDir("SRC");
  }
  DloadFileContents Read(const std::string& files) {
    // The header says 3 files even where only two rows are passed in, and the read is still
    // expected to succeed.
    MakeFile("DLOADS/TOOLS.DLD",
             "*******  ZEMPRAL Down LOAD file for TOOLS *******\r\n"
             "original selected directory = D:\\SRC\\*.*\r\n"
             "source directory to distribute = c:\\tools\r\n"
             "do not create directory\r\n"
             "destination of distribution = c:\\apps\r\n"
             "required space=5120 of 3 files\r\n"
             "\r\n" +
                 files);
    ReadResult<DloadFileContents> read = ReadDloadFile(DloadFile("TOOLS"));
    EXPECT_EQ(read.Why(), "");
    // ASSERT cannot be used in a function that returns a value, so a failed read is reported above
    // and empty contents are returned.
    return read ? *read : DloadFileContents{};
  }
};

// What Enter through Edit existing DLOAD keeps: the answers of the file, the files still
// there with their size and date now, in directory order, their key marks; the rest told.
TEST_F(Refresh, KeepsEveryAnswerAndTheFilesStillThere) {
  MakeStamped("SRC/PROG.EXE", 4096, 1994, 2, 1, 8, 0);  // grown since
  MakeStamped("SRC/HELP.TXT", 3072, 1993, 3, 7, 9, 5);
  MakeStamped("SRC/NEW.DAT", 10, 1995, 1, 1, 0, 0);  // never chosen: stays out
  const DloadFileContents read = Read(
      " K PROG     EXE     2048  01-15-93  10:30\r\n"
      "   HELP     TXT     3072  03-07-93   9:05\r\n"
      " K GONE     TXT        1  03-07-93   9:05\r\n");
  const DloadRefreshResult r = RefreshDload("TOOLS", read);
  ASSERT_EQ(r.Result, DloadRefreshResult::Ready);
  EXPECT_EQ(r.Fate.Gone, V{"GONE.TXT"});
  EXPECT_EQ(r.Fate.Changed, V{"PROG.EXE"});
  // The space is summed anew: 4096 + 3072 = 7168 for the 2 files left, replacing the 5120 of 3 in
  // the old file.
  EXPECT_EQ(
      DloadFileLines(),
      (V{"*******  ZEMPRAL Down LOAD file for TOOLS *******",
         "original selected directory = D:\\SRC\\*.*", "source directory to distribute = c:\\tools",
         "do not create directory", "destination of distribution = c:\\apps",
         "required space=7168 of 2 files", "", "   HELP     TXT     3072  03-07-93   9:05",
         " K PROG     EXE     4096  02-01-94   8:00"}));
}

TEST_F(Refresh, NothingIsReadyWhereNoFileOrNoKeyFileIsLeft) {
  struct Case {
    const char* name;
    const char* present;  // in SRC
    DloadRefreshResult::Outcome outcome;
  } cases[] = {
      {"the directory empty", nullptr, DloadRefreshResult::NothingFound},
      {"only files never chosen", "SRC/OTHER.TXT", DloadRefreshResult::NoFile},
      {"the key file gone", "SRC/HELP.TXT", DloadRefreshResult::NoKeyFile},
      {"the key file there", "SRC/PROG.EXE", DloadRefreshResult::Ready},
  };
  for (const Case& c : cases) {
    // Starts SRC afresh, so that a file from one case cannot count as present in the next.
    std::filesystem::remove_all(Native("SRC"));
    MakeDir("SRC");
    if (c.present) MakeFile(c.present, "x");
    const DloadFileContents read = Read(
        " K PROG     EXE     2048  01-15-93  10:30\r\n"
        "   HELP     TXT     3072  03-07-93   9:05\r\n");
    EXPECT_EQ(RefreshDload("TOOLS", read).Result, c.outcome) << c.name;
    EXPECT_EQ(Catalogue.Count != 0, c.outcome == DloadRefreshResult::Ready) << c.name;
    EmptyCatalogue();
  }
}

// Years 80 to 99 fall in the 1900s and 00 to 79 in the 2000s, so 79 gives 2079. Text that is no
// catalogue row gives an empty string.
TEST(CatalogueIsoTime, TwoDigitYearsFrom1980) {
  EXPECT_EQ(CatalogueIsoTime("2048 01-15-93 10:30"), "1993-01-15T10:30:00");
  EXPECT_EQ(CatalogueIsoTime("1 12-31-79 9:05"), "2079-12-31T09:05:00");
  EXPECT_EQ(CatalogueIsoTime("1 01-01-80 0:00"), "1980-01-01T00:00:00");
  EXPECT_EQ(CatalogueIsoTime("1 01-01-00 23:59"), "2000-01-01T23:59:00");
  EXPECT_EQ(CatalogueIsoTime("garbage"), "");
}

}  // namespace
