/*
 * Checks the layout of printed tables and the status returned after a failed write, with a real
 * Output over a C stream. Printed sends a table to a memory stream and returns the text, while the
 * failure test writes to /dev/full, which refuses the data.
 */
#include "ctl/output.h"

#include <gtest/gtest.h>
#include <sysexits.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// What a table prints.
std::string Printed(const Table& table) {
  char* data = nullptr;
  size_t size = 0;
  std::FILE* f = open_memstream(&data, &size);
  {
    Output out(f);
    table.Print(out);
    EXPECT_EQ(out.Close(0), 0);
  }
  // The stream brings data and size up to date on a flush or close, so the text is copied after
  // fclose; the buffer is then the caller's to free.
  std::fclose(f);
  std::string text(data, size);
  std::free(data);
  return text;
}

TEST(Table, ColumnsAsWideAsTheirWidestCellInCharacters) {
  Table t;
  t.Row({"ID", "LOG", "DLOADS"});
  t.Row({"ÄÖÜ", "ÉTÉ.LOG", "A B"});  // two bytes a letter, one column
  t.Row({"LONGNAME", "X.LOG", "C"});
  EXPECT_EQ(Printed(t),
            "ID        LOG      DLOADS\n"
            "ÄÖÜ       ÉTÉ.LOG  A B\n"
            "LONGNAME  X.LOG    C\n");
}

TEST(Table, LastColumnAndEmptyCellsLeaveNoTrailingBlanks) {
  Table t;
  t.Row({"Passwords", "PW1"});
  t.Row({"", "PW2"});
  t.Row({"Before", ""});
  t.Row({"A"});  // fewer cells than the others
  t.Row({"", "", "Z"});
  EXPECT_EQ(Printed(t),
            "Passwords  PW1\n"
            "           PW2\n"
            "Before\n"
            "A\n"
            "                Z\n");
}

TEST(Output, AFailedWriteGivesAnIoErrorStatus) {
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  {
    Output out(full);
    out << std::string(100000, 'x');  // past the buffer: written before Close
    EXPECT_EQ(out.Close(0), EX_IOERR);
  }
  std::fclose(full);
}

}  // namespace
