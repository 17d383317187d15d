/*
 * Checks the text of DLOAD files in both directions: what WriteDloadFile makes of the global
 * Download and Catalogue, and what ReadDloadFile accepts or refuses. A writer test sets up
 * Download, builds the catalogue from stamped files, marks key files and compares the written
 * bytes. The order matters, since building replaces the entries and a successful write empties
 * them. Reader tests take back a file just written, or feed in hand-edited lines and compare the
 * error text.
 */
#include "definitions/dload_file.h"

#include <gtest/gtest.h>
#include <sys/time.h>
#include <unistd.h>

#include <climits>
#include <ctime>

#include "definitions/catalogue.h"
#include "definitions/dload_home.h"
#include "definitions/home_dir.h"
#include "dos/run_error.h"
#include "dos/temp_tree.h"
#include "dos/text_file.h"

namespace {

// Download names c:\tools while the tests build their catalogues from D:\TOOLS. The expected
// headers show c:\tools, so the writer takes these texts from Download and not from the path that
// was scanned.
class DloadFile : public DloadHome {
 protected:
  void SetUp() override {
    DloadHome::SetUp();
    MakeDir("TOOLS");
    Download.DloadName = "TOOLS";
    Download.DirectorySpec = "c:\\tools\\*.*";
    Download.SourceDirectory = "c:\\tools";
    Download.DestinationDirectory = "c:\\apps\\tools";
    Download.CreateDirectory = true;
  }
  // The index must be below Catalogue.Count, since slots past it hold no entry to mark.
  static void Mark(int i) { Catalogue.Entries[i]->Mark = SelectionMark; }
};

TEST_F(DloadFile, WritesTheToolsExampleAndEmptiesTheCatalogue) {
  MakeStamped("TOOLS/PROG.EXE", 2048, 1993, 1, 15, 10, 30);
  MakeStamped("TOOLS/HELP.TXT", 3072, 1993, 3, 7, 9, 5);
  BuildCatalogue("D:\\TOOLS\\*.*");
  ASSERT_EQ(Catalogue.Count, 2);
  // BuildCatalogue sorts HELP.TXT first. Swapping the two shows that the writer keeps the
  // catalogue's order and does not sort again. Mark(0) then makes PROG.EXE the key file, and 2048
  // + 3072 gives the 5120 in the header.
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
  // A successful write uses up the catalogue: the count goes to 0 and the slots release their
  // entries.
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
  // Both rounds write to TOOLS.DLD, so the second must fully replace the first. An empty directory
  // still leaves the blank after the equals sign, and a single file is still written as "1 files".
  // The first case also relies on freshly built entries being unmarked.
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

// Each size fits in 32 signed bits, but their sum of 3500000000 passes the limit of 2147483647, so
// the total needs a 64-bit type from the addition through to the formatting.
TEST_F(DloadFile, TotalPast2GiBIsRight) {
  MakeStamped("TOOLS/A.ISO", 2000000000, 2020, 5, 5, 5, 5);
  MakeStamped("TOOLS/B.ISO", 1500000000, 2020, 5, 5, 5, 5);
  BuildCatalogue("D:\\TOOLS\\*.ISO");
  WriteDloadFile();
  auto lines = dos::SplitTextLines(Contents("DLOADS/TOOLS.DLD"));
  // The assertion guards the index below: a short file ends the test instead of reading past the
  // vector.
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[5], "required space=3500000000 of 2 files");
  EXPECT_EQ(FormatLong(-5), "-5");
  EXPECT_EQ(FormatLong(INT64_MAX), "9223372036854775807");
}

TEST_F(DloadFile, ReplacesAnExistingFileWhole) {
  // The old file is much longer than the new text, so bytes left over from it would show at the
  // end. Its lower-case name must be found and kept, and the listing shows neither a second
  // TOOLS.DLD nor a temporary file. With no entries in the catalogue, the header says 0 of 0 files
  // and no file lines follow.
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
  // remove() deletes a directory only when it is empty, so nothing may be written to DLOADS before
  // this point.
  std::filesystem::remove(Native("DLOADS"));
  try {
    WriteDloadFile();
    FAIL() << "no error";
  } catch (const dos::RunError& e) {
    EXPECT_EQ(e.Code, 3);
  }
  // The entry is still there after the failed write, so the catalogue may be emptied only once the
  // file has been written; otherwise the chosen files would be lost with the error.
  EXPECT_EQ(Catalogue.Count, 1);
}

}  // namespace

namespace {

// What the writer wrote, the reader reads back: definition, files, key marks, totals.
TEST_F(DloadFile, ReaderReadsWhatTheWriterWrote) {
  MakeStamped("TOOLS/PROG.EXE", 2048, 1993, 1, 15, 10, 30);
  MakeStamped("TOOLS/HELP.TXT", 3072, 1993, 3, 7, 9, 5);
  MakeStamped("TOOLS/MAKEFILE", 10000000000, 2024, 2, 29, 17, 58);
  // Nine digits and more meet the extension: "BIG      DAT123456789".
  MakeStamped("TOOLS/BIG.DAT", 123456789, 2024, 2, 29, 9, 1);
  BuildCatalogue("D:\\TOOLS\\*.*");
  // Marks go by sorted position: BIG.DAT is 0, HELP.TXT 1, MAKEFILE 2 and PROG.EXE 3, so BIG.DAT
  // and MAKEFILE become the key files.
  Mark(0);
  Mark(2);
  WriteDloadFile();
  const ReadResult<DloadFileContents> read = ReadDloadFile("D:\\DLOADS\\TOOLS.DLD");
  // The result is dereferenced next, which needs a successful read, so a failure stops here and
  // prints its reason.
  ASSERT_TRUE(read) << read.Why();
  const DloadFileContents& c = *read;
  EXPECT_EQ(c.Definition.DirectorySpec, "c:\\tools\\*.*");
  EXPECT_EQ(c.Definition.SourceDirectory, "c:\\tools");
  EXPECT_EQ(c.Definition.DestinationDirectory, "c:\\apps\\tools");
  EXPECT_TRUE(c.Definition.CreateDirectory);
  // 2048 + 3072 + 10000000000 + 123456789. The sum is past 32 bits and has to survive both writing
  // and reading.
  EXPECT_EQ(c.RequiredSpace, 10123461909);
  EXPECT_EQ(c.FileCount, 4);
  ASSERT_EQ(c.Files.size(), 4u);
  EXPECT_EQ(c.Files[0].Name, "BIG.DAT");
  // Details are the size, date and time with single blanks between them, so column padding plays
  // no part when two files are compared.
  EXPECT_EQ(c.Files[0].Details, "123456789 02-29-24 9:01");
  EXPECT_TRUE(c.Files[0].Key);
  EXPECT_EQ(c.Files[1].Name, "HELP.TXT");
  EXPECT_EQ(c.Files[1].Details, "3072 03-07-93 9:05");
  EXPECT_FALSE(c.Files[1].Key);
  EXPECT_EQ(c.Files[2].Name, "MAKEFILE");
  EXPECT_EQ(c.Files[2].Size, 10000000000);
  EXPECT_TRUE(c.Files[2].Key);
  EXPECT_EQ(c.Files[3].Name, "PROG.EXE");
  EXPECT_TRUE(c.Stamp.Exists);
}

// The name and details of the console's own lines, whatever the width of the size.
TEST(CatalogueLineFields, NameAndDetailsOfEveryWidth) {
  struct Case {
    // The name has to be taken by column, not by looking for digits: in MP31000000000 the first
    // three characters are the extension MP3, and the size of 1000000000 starts right after it.
    // The hour is kept as the line has it, so a ten-digit line gives 09:59 where a shorter one
    // gives 9:05.
    std::string line, name, details;
  } cases[] = {
      {"README   TXT     1234  03-07-93   9:05", "README.TXT", "1234 03-07-93 9:05"},
      {"MAKEFILE            0  01-01-00   0:15", "MAKEFILE", "0 01-01-00 0:15"},
      {"A        B          7  12-31-05  10:00", "A.B", "7 12-31-05 10:00"},
      {"BIG      DAT100000000  02-29-24  23:59", "BIG.DAT", "100000000 02-29-24 23:59"},
      {"MP3      MP31000000000  02-29-24  09:59", "MP3.MP3", "1000000000 02-29-24 09:59"},
      {"HUGE     ISO10737418240  02-29-24  17:58", "HUGE.ISO", "10737418240 02-29-24 17:58"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CatalogueName(c.line), c.name) << c.line;
    EXPECT_EQ(CatalogueDetails(c.line), c.details) << c.line;
  }
}

// Hand edits a reader takes, and files that are not in the layout, each named by what is
// wrong.
TEST_F(DloadFile, ReaderTakesHandEditsAndNamesWhatIsWrong) {
  const std::vector<std::string> good = {
      "*******  ZEMPRAL Down LOAD file for TOOLS *******",
      "original selected directory = c:\\tools\\*.*",
      "source directory to distribute = c:\\tools",
      "create directory",
      "destination of distribution = c:\\apps\\tools",
      "required space=5120 of 2 files",
      "",
      " K PROG     EXE     2048  01-15-93  10:30",
      "   HELP     TXT     3072  03-07-93   9:05",
  };
  auto with = [&](size_t i, const std::string& line) {
    std::vector<std::string> l = good;
    if (i < l.size()) {
      l[i] = line;
    } else {
      l.push_back(line);
    }
    return l;
  };
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    const char* ending;  // line ends
    std::string error;   // "" when it reads
  } cases[] = {
      {"as written", good, "\r\n", ""},
      {"Unix line ends", good, "\n", ""},
      {"case and blanks",
       {"*******  zempral down  load FILE for x   *******",
        "ORIGINAL SELECTED DIRECTORY=c:\\tools\\*.*",
        "  source directory to distribute  =   c:\\tools  ", "DO NOT   create directory",
        "destination of distribution =", "REQUIRED SPACE = 5120 OF 2 FILES", "  ",
        "k prog exe 2048 01-15-93 10:30", "help txt 3072 03-07-93 9:05"},
       "\n",
       ""},
      {"a blank last line", with(9, ""), "\r\n", ""},
      {"no file lines", {good.begin(), good.begin() + 7}, "\r\n", ""},
      {"too short",
       {good.begin(), good.begin() + 5},
       "\r\n",
       "the file ends at line 5, before its file lines"},
      {"an ID file", with(0, "******* ZEMPRAL IDentification file for X ******"), "\r\n",
       "line 1 is no DLOAD header"},
      {"label changed", with(1, "selected directory = c:\\x"), "\r\n",
       "line 2 is not \"ORIGINAL SELECTED DIRECTORY = ...\""},
      {"create line", with(3, "maybe create directory"), "\r\n",
       "line 4 is neither \"create directory\" nor \"do not create directory\""},
      {"space line", with(5, "required space=lots of 2 files"), "\r\n",
       "line 6 is not \"required space=<bytes> of <count> files\""},
      {"no blank line", with(6, "x"), "\r\n", "line 7 is not empty"},
      {"a file line without a date", with(8, "   HELP     TXT     3072"), "\r\n",
       "line 9 is no file line"},
      {"a name with its dot", with(8, "HELP.TXT 3072 03-07-93 9:05"), "\r\n", ""},
      {"two dots", with(8, "   HELP.X   TXT     3072  03-07-93   9:05"), "\r\n",
       "line 9 is no file line"},
      {"a character DOS names lack", with(8, "   HE*P     TXT     3072  03-07-93   9:05"), "\r\n",
       "line 9 is no file line"},
      {"a name too long", with(8, "HELPFILE1 TXT 3072 03-07-93 9:05"), "\r\n",
       "line 9 is no file line"},
      // Written back with the console's label, the line would pass 255 characters.
      {"a value that fits only tightly labelled",
       with(2, "source directory to distribute=c:\\" + std::string(221, 'x')), "\r\n",
       "line 3 is longer than the 255 characters a line holds"},
      {"a line cut", with(4, "destination of distribution = c:\\" + std::string(300, 'x')), "\r\n",
       "line 5 is longer than the 255 characters a line holds"},
  };
  for (const auto& c : cases) {
    std::string bytes;
    // Each line gets the ending, the last one too, so the cases differ in their lines and line
    // ends but not in how the file stops.
    for (const auto& l : c.lines) bytes += l + c.ending;
    MakeFile("DLOADS/IN.DLD", bytes);
    const ReadResult<DloadFileContents> read = ReadDloadFile("D:\\DLOADS\\IN.DLD");
    // Why() is empty exactly when the read succeeds, so the error text and the truth value are
    // checked against the same expectation.
    EXPECT_EQ(read.Why(), c.error) << c.what;
    EXPECT_EQ(bool(read), c.error.empty()) << c.what;
    // A file of just the seven header lines reads without error but has no Files, so indexing it
    // would be out of range. The longer cases that read all describe the same two files, which is
    // why one set of expectations serves them, hand-typed spacing and lower case included.
    if (read && c.lines.size() > 7) {
      EXPECT_EQ(read->Files[0].Name, "PROG.EXE") << c.what;
      EXPECT_TRUE(read->Files[0].Key) << c.what;
      EXPECT_FALSE(read->Files[1].Key) << c.what;
      EXPECT_EQ(read->Files[1].Details, "3072 03-07-93 9:05") << c.what;
    }
  }
}

}  // namespace
