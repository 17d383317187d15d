/*
 * Checks by table which DOS code an errno becomes at a given I/O step, and which message a code
 * and a path produce.
 */
#include "dos/run_error.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace dos;

// The step matters where one errno has several meanings: ENOENT gives 2 when opening a file, 3 for
// the directory part and 101 when writing, and EIO gives 100 on reading but 101 on writing.
TEST(RunError, ErrnoMapsToTheDosCode) {
  struct Case {
    int err;
    IoStep step;
    int code;
  } cases[] = {
      {ENOENT, IoStep::OpenFile, 2},   {ENOENT, IoStep::DirectoryPart, 3},
      {ENOENT, IoStep::Write, 101},    {ENOTDIR, IoStep::OpenFile, 3},
      {EMFILE, IoStep::OpenFile, 4},   {ENFILE, IoStep::OpenFile, 4},
      {EACCES, IoStep::OpenFile, 5},   {EPERM, IoStep::Write, 5},
      {EISDIR, IoStep::OpenFile, 5},   {ETXTBSY, IoStep::OpenFile, 5},
      {EIO, IoStep::Read, 100},        {EIO, IoStep::Write, 101},
      {ENOSPC, IoStep::Write, 101},    {EDQUOT, IoStep::Write, 101},
      {EFBIG, IoStep::Write, 101},     {EROFS, IoStep::OpenFile, 150},
      {ENODEV, IoStep::OpenFile, 152}, {ENXIO, IoStep::OpenFile, 152},
      {ESTALE, IoStep::Read, 152},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DosCodeFromErrno(c.err, c.step), c.code) << "errno " << c.err;
  }
}

TEST(RunError, MessageHasThreeDigitsTheMeaningAndThePath) {
  struct Case {
    int code;
    const char* message;
  } cases[] = {
      {2, "Runtime error 002: file not found: C:\\A.ID"},
      {3, "Runtime error 003: path not found: C:\\A.ID"},
      {4, "Runtime error 004: too many open files: C:\\A.ID"},
      {5, "Runtime error 005: file access denied: C:\\A.ID"},
      {15, "Runtime error 015: invalid drive number: C:\\A.ID"},
      {100, "Runtime error 100: disk read error: C:\\A.ID"},
      {101, "Runtime error 101: disk write error: C:\\A.ID"},
      {150, "Runtime error 150: disk is write-protected: C:\\A.ID"},
      {152, "Runtime error 152: drive not ready: C:\\A.ID"},
  };
  for (const auto& c : cases) {
    RunError e(c.code, "C:\\A.ID");
    // Code 2 is padded to 002, and RunErrorMessage and what() must give the same text; the doubled
    // backslash in the table is a single character in the message.
    EXPECT_EQ(RunErrorMessage(e), c.message);
    EXPECT_STREQ(e.what(), c.message);
  }
}
