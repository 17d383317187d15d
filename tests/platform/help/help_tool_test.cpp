// The zemhelpc command line: exit status, messages, and that a failed run leaves the output alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/help/help_compiler.h"

namespace {

namespace fs = std::filesystem;

class HelpToolTest : public testing::Test {
 protected:
  void SetUp() override {
    // The tool sits in the build tree beside tests/, where this test program runs from.
    const char* env = std::getenv("ZEM_BINARY_DIR");
    const fs::path bin =
        env ? fs::path(env) : fs::read_symlink("/proc/self/exe").parent_path().parent_path();
    if (!fs::exists(bin / "tools/zemhelpc")) GTEST_SKIP() << "zemhelpc not built";
    tool_ = (bin / "tools/zemhelpc").string();
    dir_ = fs::path(testing::TempDir()) / ("zem_tool_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  void Write(const char* name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Runs the tool in the temporary directory; returns its exit status, stdout and stderr.
  int Run(const std::string& args, const std::string& env = "") {
    const std::string cmd =
        "cd '" + dir_.string() + "' && " + env + " '" + tool_ + "' " + args + " >out.txt 2>err.txt";
    const int rc = std::system(cmd.c_str());
    out_ = Read(dir_ / "out.txt");
    err_ = Read(dir_ / "err.txt");
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  std::string tool_, out_, err_;
  fs::path dir_;
};

TEST_F(HelpToolTest, CompilesListsAndShows) {
  const std::string src = ".topic Main=0\n  Title\nSee {Other}, {Gone}.\n.topic Other\nx\n";
  Write("h.txt", src);
  EXPECT_EQ(Run("h.txt h.hlp"), 0);
  EXPECT_EQ(err_, "h.txt:3: warning: undefined topic 'Gone' (reference left unresolved)\n");
  EXPECT_EQ(Read(dir_ / "h.hlp"), CompileHelpSource(src).output);
  EXPECT_EQ(Run("--list h.hlp"), 0);
  EXPECT_NE(out_.find("      0        12  Title\n"), std::string::npos) << out_;
  EXPECT_EQ(Run("--show h.hlp 0 --width 12"), 0);
  EXPECT_NE(out_.find("|See Other,  |\n|Gone.       |\n"), std::string::npos) << out_;
  EXPECT_NE(out_.find("[2] line 3 col 1 len 4 -> unresolved  \"Gone\""), std::string::npos) << out_;
}

// Help text is CP437: printed as the console shows it, Unicode in a UTF-8 locale, ASCII
// look-alikes in any other.
TEST_F(HelpToolTest, ShowsCp437TextAsTheConsoleDoes) {
  Write("h.txt", ".topic Main=0\n\xCD\xCD The \xF0 menu\n");
  ASSERT_EQ(Run("h.txt h.hlp"), 0);
  const struct {
    const char* Locale;
    std::string Text;
  } cases[] = {{"C.UTF-8", "\u2550\u2550 The \u2261 menu"}, {"C", "-- The = menu"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Locale);
    EXPECT_EQ(Run("--show h.hlp 0 --width 16", std::string("LC_ALL=") + c.Locale), 0);
    EXPECT_NE(out_.find("|" + c.Text + "   |\n"), std::string::npos) << out_;
    EXPECT_EQ(Run("--list h.hlp", std::string("LC_ALL=") + c.Locale), 0);
    EXPECT_NE(out_.find("  " + c.Text), std::string::npos) << out_;
  }
}

TEST_F(HelpToolTest, FailedCompileLeavesTheOldOutputAlone) {
  Write("bad.txt", ".topic A\nsee {B\n");
  Write("old.hlp", "previous");
  EXPECT_EQ(Run("bad.txt old.hlp"), 1);
  EXPECT_EQ(err_, "bad.txt:2: cross-reference not closed on its line\n");
  EXPECT_EQ(Read(dir_ / "old.hlp"), "previous");
  EXPECT_EQ(Run("bad.txt new.hlp"), 1);
  EXPECT_FALSE(fs::exists(dir_ / "new.hlp"));
  // Only the files written by the test itself remain: no temporary left behind.
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir_)) files += e.is_regular_file();
  EXPECT_EQ(files, 4);  // bad.txt, old.hlp, out.txt, err.txt
  EXPECT_EQ(Run("--show old.hlp 0"), 1);
  EXPECT_EQ(Run("missing.txt x.hlp"), 1);
  EXPECT_EQ(Run(""), 1);
}

}  // namespace
