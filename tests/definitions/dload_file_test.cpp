#include "definitions/dload_file.h"

#include <gtest/gtest.h>
#include <sys/time.h>
#include <unistd.h>

#include <climits>
#include <ctime>

#include "definitions/catalogue.h"
#include "definitions/home_dir.h"
#include "dos/run_error.h"
#include "dos/temp_tree.h"
#include "dos/text_file.h"

namespace {

class DloadFile : public TempTree {
 protected:
  void SetUp() override {
    TempTree::SetUp();
    ResetDownloadDefinition();
    EmptyCatalogue();
    SetHomeDir("D:\\");
    MakeDir("DLOADS");
    MakeDir("TOOLS");
    Download.DloadName = "TOOLS";
    Download.DirectorySpec = "c:\\tools\\*.*";
    Download.SourceDirectory = "c:\\tools";
    Download.DestinationDirectory = "c:\\apps\\tools";
    Download.CreateDirectory = true;
  }
  void TearDown() override {
    EmptyCatalogue();
    ResetDownloadDefinition();
    HomeDir = dos::DosPath();
    TempTree::TearDown();
  }
  static void Mark(int i) { Catalogue.Entries[i]->Mark = SelectionMark; }
};

TEST_F(DloadFile, WritesTheToolsExampleAndEmptiesTheCatalogue) {
  MakeStamped("TOOLS/PROG.EXE", 2048, 1993, 1, 15, 10, 30);
  MakeStamped("TOOLS/HELP.TXT", 3072, 1993, 3, 7, 9, 5);
  BuildCatalogue("D:\\TOOLS\\*.*");
  ASSERT_EQ(Catalogue.Count, 2);
  std::swap(Catalogue.Entries[0], Catalogue.Entries[1]);  // PROG.EXE first, as chosen
  Mark(0);
  WriteDloadFile();
  EXPECT_EQ(Contents("DLOADS/TOOLS.DLD"),
            "*******  ZEMPRAL Down LOAD file for TOOLS *******\r\n"
            "original selected directory = c:\\tools\\*.*\r\n"
            "source directory to distribute = c:\\tools\r\n"
            "create directory\r\n"
            "destination of distribution = c:\\apps\\tools\r\n"
            "required space=5120 of 2 files\r\n"
            "\r\n"
            " K PROG     EXE     2048  01-15-93  10:30\r\n"
            "   HELP     TXT     3072  03-07-93   9:05\r\n");
  EXPECT_EQ(Catalogue.Count, 0);
  for (const auto& e : Catalogue.Entries) EXPECT_FALSE(e);
}

TEST_F(DloadFile, VariantsOfTheHeaderAndKeyFiles) {
  MakeStamped("TOOLS/ONE.BIN", 0, 2000, 1, 1, 0, 0);
  MakeStamped("TOOLS/TWO.BIN", 7, 2000, 1, 1, 0, 0);
  struct Case {
    const char* name;
    std::string spec;
    bool create;
    bool markAll;
    std::string bytes;
  } cases[] = {
      {"one file, no key file, empty directories", "D:\\TOOLS\\ONE.BIN", false, false,
       "*******  ZEMPRAL Down LOAD file for TOOLS *******\r\n"
       "original selected directory = c:\\tools\\*.*\r\n"
       "source directory to distribute = \r\n"
       "do not create directory\r\n"
       "destination of distribution = \r\n"
       "required space=0 of 1 files\r\n"
       "\r\n"
       "   ONE      BIN        0  01-01-00   0:00\r\n"},
      {"every file a key file", "D:\\TOOLS\\*.BIN", true, true,
       "*******  ZEMPRAL Down LOAD file for TOOLS *******\r\n"
       "original selected directory = c:\\tools\\*.*\r\n"
       "source directory to distribute = \r\n"
       "create directory\r\n"
       "destination of distribution = \r\n"
       "required space=7 of 2 files\r\n"
       "\r\n"
       " K ONE      BIN        0  01-01-00   0:00\r\n"
       " K TWO      BIN        7  01-01-00   0:00\r\n"},
  };
  for (const auto& c : cases) {
    Download.SourceDirectory.clear();
    Download.DestinationDirectory.clear();
    Download.CreateDirectory = c.create;
    BuildCatalogue(c.spec);
    if (c.markAll) {
      for (int i = 0; i < Catalogue.Count; ++i) Mark(i);
    }
    WriteDloadFile();
    EXPECT_EQ(Contents("DLOADS/TOOLS.DLD"), c.bytes) << c.name;
  }
}

TEST_F(DloadFile, TotalPast2GiBIsRight) {
  MakeStamped("TOOLS/A.ISO", 2000000000, 2020, 5, 5, 5, 5);
  MakeStamped("TOOLS/B.ISO", 1500000000, 2020, 5, 5, 5, 5);
  BuildCatalogue("D:\\TOOLS\\*.ISO");
  WriteDloadFile();
  auto lines = dos::SplitTextLines(Contents("DLOADS/TOOLS.DLD"));
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[5], "required space=3500000000 of 2 files");
  EXPECT_EQ(FormatLong(-5), "-5");
  EXPECT_EQ(FormatLong(INT64_MAX), "9223372036854775807");
}

TEST_F(DloadFile, ReplacesAnExistingFileWhole) {
  MakeFile("DLOADS/tools.dld", std::string(10000, 'x'));
  WriteDloadFile();
  EXPECT_EQ(Listing("DLOADS"), std::vector<std::string>{"tools.dld"});
  EXPECT_EQ(Contents("DLOADS/tools.dld"),
            "*******  ZEMPRAL Down LOAD file for TOOLS *******\r\n"
            "original selected directory = c:\\tools\\*.*\r\n"
            "source directory to distribute = c:\\tools\r\n"
            "create directory\r\n"
            "destination of distribution = c:\\apps\\tools\r\n"
            "required space=0 of 0 files\r\n"
            "\r\n");
}

TEST_F(DloadFile, MissingDloadsDirectoryIsRunError3AndKeepsTheCatalogue) {
  MakeStamped("TOOLS/PROG.EXE", 1, 2000, 1, 1, 0, 0);
  BuildCatalogue("D:\\TOOLS\\*.*");
  std::filesystem::remove(Native("DLOADS"));
  try {
    WriteDloadFile();
    FAIL() << "no error";
  } catch (const dos::RunError& e) {
    EXPECT_EQ(e.Code, 3);
  }
  EXPECT_EQ(Catalogue.Count, 1);
}

}  // namespace
