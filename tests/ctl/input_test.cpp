/*
 * Checks how passwords and import text are read from a file, and which exit status each refusal
 * carries. Outcome turns either result into one string, so a table can hold both. Most faults come
 * from real files and paths; the last test injects read errors through a replacement Host.
 */
#include "ctl/input.h"

#include <gtest/gtest.h>
#include <sysexits.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <string>

#include "ctl/failure.h"
#include "dos/fault_host.h"

namespace {

class Input : public ::testing::Test {
 protected:
  void TearDown() override { unlink(path_.c_str()); }
  // A file holding `bytes`; its path.
  const std::string& File(const std::string& bytes) {
    // Each call overwrites the same file, so just the latest contents can be read.
    std::ofstream(path_, std::ios::binary) << bytes;
    return path_;
  }
  // The process number keeps test runs in parallel from sharing a file.
  const std::string path_ = testing::TempDir() + "zemctl_input_" + std::to_string(getpid());
};

// The values read, one a line, or the exit status and message of the refusal.
std::string Outcome(const std::function<std::vector<std::string>()>& read) {
  try {
    std::string text;
    // The added newline makes the end of each value visible: a text "{}\n" comes out as "{}\n\n".
    for (const std::string& v : read()) text += v + "\n";
    return text;
  } catch (const CtlFailure& f) {
    return "refused " + std::to_string(f.Exit) + ": " + f.Message;
  }
}

TEST_F(Input, Passwords) {
  const std::string rule = "a password has 1 to 8 characters of A-Z and 0-9";
  std::string many;
  // P0 to P25 are each valid, so the count alone is at fault.
  for (int i = 0; i < 26; ++i) many += "P" + std::to_string(i) + "\n";
  const struct {
    const char* Name;
    std::string Bytes, Outcome;
  } cases[] = {
      {"upper-cased; CR LF and blank lines", "pw1\r\n\r\n\nPw2\nPW3", "PW1\nPW2\nPW3\n"},
      {"a bad line is named by its number", "pw1\n\npass word\n",
       "refused 65: --passwords-from: line 3: " + rule},
      {"nine characters", "ABCDEFGHI\n", "refused 65: --passwords-from: line 1: " + rule},
      {"a character code page 437 lacks", "pw€\n", "refused 65: --passwords-from: line 1: " + rule},
      {"none", "\r\n\n", "refused 65: --passwords-from: no password; an ID needs one"},
      {"26", many, "refused 65: --passwords-from: more than 25 entries"},
  };
  for (const auto& c : cases) {
    const std::string& path = File(c.Bytes);
    EXPECT_EQ(Outcome([&] { return ReadPasswords(path, "A"); }), c.Outcome) << c.Name;
  }
}

// Endless input (/dev/zero) stops early: past the limit, or in a line that runs on too long.
TEST_F(Input, LimitsAndFaults) {
  auto read = [](const std::string& from, size_t limit, size_t maxLine) {
    return Outcome([&] { return std::vector{ReadInput("import", from, limit, maxLine)}; });
  };
  // 6 + 20 = 26 bytes, one more than the limit of 25 tried below. The last line has no newline and
  // is measured all the same: 20 passes, 19 refuses. A maxLine of 0 sets no limit on a line.
  const std::string& path = File("short\n" + std::string(20, 'x'));
  EXPECT_EQ(read(path, 100, 20), "short\n" + std::string(20, 'x') + "\n");
  EXPECT_EQ(read(path, 100, 19),
            "refused 65: " + path + ": line 2: longer than 19 bytes; nothing written");
  EXPECT_EQ(read(path, 25, 0), "refused 65: import " + path + ": more than 25 bytes");
  EXPECT_EQ(read(path + ".none", 100, 0),
            "refused 66: import " + path + ".none: No such file or directory");
  EXPECT_EQ(read("/", 100, 0), "refused 74: import /: Is a directory");
}

// Reads go through the Host: a failing read is refused by its kind, an interrupted one retried.
TEST_F(Input, AReadThatFails) {
  const std::string& path = File("{}\n");
  const struct {
    int Err;
    std::string Outcome;
  } cases[] = {
      {EIO, "refused 74: import " + path + ": Input/output error"},
      {EACCES, "refused 77: import " + path + ": Permission denied"},
      {EINTR, "{}\n\n"},
  };
  for (const auto& c : cases) {
    FaultHost host;
    host.Fail(FaultHost::Call::Read, c.Err, 0, 1);
    // Installed after the file is written, and declared after host so that it is removed first.
    dos::ScopedHost scoped(host);
    EXPECT_EQ(Outcome([&] { return std::vector{ReadInput("import", path, 100)}; }), c.Outcome)
        << c.Err;
    // Without this the EINTR case would pass even if the read had gone round the Host.
    EXPECT_GE(host.Uses(FaultHost::Call::Read), 1);
  }
}

}  // namespace
