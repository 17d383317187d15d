/*
 * Runs DefinitionCheck over a small home directory of ID and DLOAD files and compares the problems
 * it reports, their order and their wording. Each test lays out files with known faults, and Found
 * runs the check and reduces each problem to its file and kind. kGoodDload is the faultless DLOAD
 * text from which broken variants are made. The fixture changes two process-wide settings, the
 * home directory and the umask, and puts them back afterwards.
 */
#include "definitions/check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "definitions/home_dir.h"
#include "dos/folder_lock.h"
#include "dos/temp_tree.h"

namespace {

// The header's total of 3072 bytes in 1 file agrees with the single file line, and that line
// agrees with the HELP.TXT that tests stamp into SRC. A change to one of the three has to be made
// in the others, or the check finds new problems.
const char* const kGoodDload =
    "*******  ZEMPRAL Down LOAD file for TOOLS *******\r\n"
    "original selected directory = D:\\SRC\\*.*\r\n"
    "source directory to distribute = c:\\tools\r\n"
    "create directory\r\n"
    "destination of distribution = c:\\apps\r\n"
    "required space=3072 of 1 files\r\n"
    "\r\n"
    " K HELP     TXT     3072  03-07-93   9:05\r\n";

class Check : public TempTree {
 protected:
  void SetUp() override {
    TempTree::SetUp();
    MakeDir("HOME/USERIDS");
    MakeDir("HOME/DLOADS");
    MakeDir("SRC");
    SetHomeDir("D:\\HOME\\");
    // ID files as the console makes them: no other user reads them.
    umask_ = umask(027);
  }
  void TearDown() override {
    // The umask belongs to the whole process, so it would otherwise carry over into later tests.
    umask(umask_);
    HomeDir = dos::DosPath();
    TempTree::TearDown();
  }
  mode_t umask_ = 0;
  // "FILE kind" for every problem, in order.
  static std::vector<std::string> Found(DefinitionCheck& c) {
    // The check runs here, so tests look at Problems() and Summary() after calling Found.
    c.Run();
    std::vector<std::string> v;
    for (const auto& p : c.Problems()) v.push_back(p.File + " " + p.Kind);
    return v;
  }
};

// A fixture with one problem of each kind, and the files without any beside them.
TEST_F(Check, FindsEachProblemOfItsFixture) {
  MakeStamped("SRC/HELP.TXT", 3072, 1993, 3, 7, 9, 5);
  MakeStamped("SRC/PROG.EXE", 100, 2000, 1, 1, 0, 0);
  MakeFile("HOME/USERIDS/GOOD.ID", "PW=A\r\nDLOAD=TOOLS\r\n");
  MakeFile("HOME/USERIDS/A-B.ID", "PW=A\r\n");
  MakeFile("HOME/USERIDS/NOPW.ID", "LOG=X.LOG\r\n");
  MakeFile("HOME/USERIDS/MISSING.ID", "PW=A\r\nDLOAD=GONE\r\n");
  MakeFile("HOME/USERIDS/NOTES.ID", "PW=A\r\n* my notes\r\n");
  MakeDir("HOME/USERIDS/DIR.ID");  // a directory is no ID file
  MakeFile("HOME/DLOADS/TOOLS.DLD", kGoodDload);
  MakeFile("HOME/DLOADS/BROKEN.DLD", "hello\r\n");
  // Just the original selected directory is altered, and the check then reports directory-gone:
  // that is the folder it compares with the file lines, not the source directory c:\tools.
  MakeFile("HOME/DLOADS/NODIR.DLD",
           std::string(kGoodDload).replace(std::string(kGoodDload).find("D:\\SRC"), 6, "D:\\NONE"));
  // The two added lines cause three problems. PROG.EXE is listed with 99 bytes but has 100,
  // GONE.TXT does not exist, and the header still says 3072 bytes in 1 file where the lines now
  // make 3172 in 3.
  MakeFile("HOME/DLOADS/CHANGED.DLD", std::string(kGoodDload) +
                                          "   PROG     EXE       99  01-01-00   0:00\r\n"
                                          "   GONE     TXT        1  01-01-00   0:00\r\n");
  DefinitionCheck c;
  // Known before Run: five ID files and four DLOAD files, with DIR.ID left out.
  EXPECT_EQ(c.FilesTotal(), 9u);
  EXPECT_EQ(Found(c), (std::vector<std::string>{
                          "USERIDS\\A-B.ID invalid-name",
                          "USERIDS\\MISSING.ID missing-dload",
                          "USERIDS\\NOPW.ID no-password",
                          "USERIDS\\NOTES.ID drops",
                          "DLOADS\\BROKEN.DLD layout",
                          "DLOADS\\BROKEN.DLD unused",
                          "DLOADS\\CHANGED.DLD file-changed",
                          "DLOADS\\CHANGED.DLD file-gone",
                          "DLOADS\\CHANGED.DLD total",
                          "DLOADS\\CHANGED.DLD unused",
                          "DLOADS\\NODIR.DLD directory-gone",
                          "DLOADS\\NODIR.DLD unused",
                      }));
  EXPECT_EQ(c.Summary(), "5 ID files, 4 DLOAD files: 12 problems");
  // The indexes follow the list above, counted from 0, so a new fault in the fixture shifts them.
  EXPECT_EQ(c.Problems()[6].Text, "PROG.EXE changed: 99 01-01-00 0:00, now 100 01-01-00 0:00");
  EXPECT_EQ(c.Problems()[1].Text, "DLOAD GONE: no DLOADS\\GONE.DLD");
  EXPECT_EQ(c.Problems()[3].Text, "SAVE drops 1 other line");
}

// For scripts: each problem names the ID and the DLOAD it is about; a report written as it goes
// keeps none.
TEST_F(Check, ProblemsNameTheirIdAndDloadAndGoOutAsFound) {
  MakeFile("HOME/USERIDS/MISSING.ID", "PW=A\r\nDLOAD=GONE\r\n");
  MakeFile("HOME/DLOADS/BROKEN.DLD", "hello\r\n");
  DefinitionCheck c;
  std::vector<std::string> sent;
  // The callback gets each problem during Run and writes into sent, which therefore has to outlive
  // that call. A DLOAD file's problem has an empty Id, while missing-dload carries both the ID and
  // the DLOAD it asks for.
  c.SendProblemsTo([&](const CheckProblem& p) {
    sent.push_back(p.File + " " + p.Kind + " id=" + p.Id + " dload=" + p.Dload);
  });
  c.Run();
  EXPECT_EQ(sent, (std::vector<std::string>{
                      "USERIDS\\MISSING.ID missing-dload id=MISSING dload=GONE",
                      "DLOADS\\BROKEN.DLD layout id= dload=BROKEN",
                      "DLOADS\\BROKEN.DLD unused id= dload=BROKEN",
                  }));
  EXPECT_TRUE(c.Problems().empty());
  // Problems are counted apart from the list, so the count and the summary hold even when the list
  // stays empty.
  EXPECT_EQ(c.ProblemCount(), 3u);
  EXPECT_EQ(c.Summary(), "1 ID file, 1 DLOAD file: 3 problems");
}

// Names the service cannot open under DOS, and bytes no prompt takes, each of its own kind.
TEST_F(Check, DeviceNamesAndControlCharacters) {
  MakeStamped("SRC/HELP.TXT", 3072, 1993, 3, 7, 9, 5);
  // This is the one ID file that names TOOLS. As no unused problem is expected for TOOLS.DLD, a
  // reference counts even from a file whose own name is a device.
  MakeFile("HOME/USERIDS/con.id", "PW=A\r\nDLOAD=TOOLS\r\n");
  MakeFile("HOME/USERIDS/LPT9.ID", "PW=A\r\n");
  MakeFile("HOME/USERIDS/LPT0.ID", "PW=A\r\n");  // no device
  // The literal is split because a hex escape takes as many hex digits as follow: written
  // together, \x01B would be one character and the B would be lost.
  MakeFile(
      "HOME/USERIDS/A\x01"
      "B.ID",
      "PW=A\r\n");
  // Four values hold a control character, counting DEL and the tab, and each gives a problem of
  // its own. DLOAD=NUL is reported after them although it stands before the second DLOAD in the
  // file.
  MakeFile("HOME/USERIDS/VALUES.ID",
           "LOG=\x7f.LOG\r\nPW=A\x03\r\nCMD=A\tB\r\nDLOAD=NUL\r\nDLOAD=X\x02Y\r\n");
  MakeFile("HOME/DLOADS/AUX.DLD", kGoodDload);
  std::string tools = kGoodDload;
  // The 8 characters replaced are c:\tools, whose first occurrence is the source directory line.
  // The header's TOOLS is in capitals and does not match.
  tools.replace(tools.find("c:\\tools"), 8, "c:\\t\x03ols");
  MakeFile("HOME/DLOADS/TOOLS.DLD", tools);
  DefinitionCheck c;
  EXPECT_EQ(Found(c), (std::vector<std::string>{
                          "USERIDS\\A?B.ID control-name",
                          "USERIDS\\CON.ID device-name",
                          "USERIDS\\LPT9.ID device-name",
                          "USERIDS\\VALUES.ID control-characters",
                          "USERIDS\\VALUES.ID control-characters",
                          "USERIDS\\VALUES.ID control-characters",
                          "USERIDS\\VALUES.ID control-characters",
                          "USERIDS\\VALUES.ID device-dload",
                          "DLOADS\\AUX.DLD device-name",
                          "DLOADS\\AUX.DLD unused",
                          "DLOADS\\TOOLS.DLD control-characters",
                      }));
  std::vector<std::string> texts;
  for (const auto& p : c.Problems()) texts.push_back(p.Text);
  EXPECT_EQ(texts[1], "CON is a DOS device name: the service cannot open this file");
  EXPECT_EQ(std::vector<std::string>(texts.begin() + 3, texts.begin() + 8),
            (std::vector<std::string>{
                "the LOG name holds control characters", "password 1 holds control characters",
                "command before 1 holds control characters", "DLOAD 2 holds control characters",
                "DLOAD NUL: a DOS device name, no DLOAD file can have it"}));
  EXPECT_EQ(texts[10], "the source directory holds control characters");
}

TEST_F(Check, UnreadableFilesAndFoldersAreProblemsNotEnds) {
  MakeFile("HOME/USERIDS/A.ID", "PW=A\r\n");
  // Opening a FIFO for reading normally blocks until a writer comes, so a check that opened it
  // like a plain file would hang here.
  ASSERT_EQ(mkfifo(Native("HOME/USERIDS/PIPE.ID").c_str(), 0644), 0);
  std::filesystem::remove_all(Native("HOME/DLOADS"));
  DefinitionCheck c;
  EXPECT_EQ(Found(c),
            (std::vector<std::string>{"DLOADS unreadable", "USERIDS\\PIPE.ID unreadable"}));
  // The pipe counts as an ID file though it cannot be read, and the absent DLOADS folder counts as
  // no files.
  EXPECT_EQ(c.Summary(), "2 ID files, 0 DLOAD files: 2 problems");
}

// What a save would not follow or what could harm: links out of a folder (a link to nothing
// included, which a listing does not show), ID files every local user can read, and what an
// interrupted save left, looked for while the folder's lock is held.
TEST_F(Check, LinksReadableIdFilesAndTemporaryFiles) {
  MakeDir("OUT");
  MakeFile("OUT/secret.conf", "PW=ROOT\r\n");
  MakeFile("HOME/USERIDS/OPEN.ID", "PW=A\r\n");
  // The fixture's umask has already removed access for others, so the mode has to be set outright.
  ASSERT_EQ(chmod(Native("HOME/USERIDS/OPEN.ID").c_str(), 0644), 0);
  ASSERT_EQ(symlink(Native("OUT/secret.conf").c_str(), Native("HOME/USERIDS/VICTIM.ID").c_str()),
            0);
  ASSERT_EQ(symlink("/nowhere", Native("HOME/DLOADS/DEAD.DLD").c_str()), 0);
  MakeFile("HOME/USERIDS/.zemadm-0123456789abcdef.tmp", "PW=HALF");
  DefinitionCheck c;
  // The leftover file and the dead link come before the problems of single ID files, which puts a
  // DLOADS entry ahead of two from USERIDS. VICTIM.ID gives its link problem and nothing about the
  // contents of its target.
  EXPECT_EQ(Found(c), (std::vector<std::string>{
                          "USERIDS\\.ZEMADM-0123456789ABCDEF.TMP temporary-file",
                          "DLOADS\\DEAD.DLD link",
                          "USERIDS\\OPEN.ID readable-by-others",
                          "USERIDS\\VICTIM.ID link",
                      }));
  EXPECT_EQ(c.Problems()[0].Text,
            "left by an interrupted save (none is under way): remove it with rm '" +
                Native("HOME/USERIDS/.zemadm-0123456789abcdef.tmp") + "'");
  EXPECT_EQ(c.Problems()[2].Text, "readable by every local user: it holds passwords");
  EXPECT_EQ(c.Problems()[3].Text.substr(0, 18), "a symbolic link to");
  EXPECT_EQ(Contents("OUT/secret.conf"), "PW=ROOT\r\n");
  // Looking for leftovers involves the folder's lock, but the check must not leave a lock file in
  // a folder that had none.
  EXPECT_FALSE(std::filesystem::exists(Native("HOME/USERIDS/.zemadm.lock"))) << "writes nothing";

  // A save under way holds the lock: its temporary file is not taken for a leftover.
  dos::Folder ids(HomePath("USERIDS"));
  dos::FolderLock saving(ids);
  ASSERT_TRUE(saving.Take(std::chrono::milliseconds(0)));
  // The check waits for a busy lock, so the wait is cut to a tenth of a second to keep the test
  // short.
  dos::SetLockWait(std::chrono::milliseconds(100));
  DefinitionCheck busy;
  const std::vector<std::string> found = Found(busy);
  // The wait is put back before the assertion, because a failing ASSERT leaves the test at once
  // and later tests would keep the short wait.
  dos::SetLockWait(std::chrono::seconds(10));
  // There are still four problems: not-checked takes the place of temporary-file, and the two
  // links and the readable file remain.
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(found[0], "USERIDS not-checked");
  // The comparison stops after 53 characters, in the middle of a word, so the end of the message
  // is not fixed here.
  EXPECT_EQ(busy.Problems()[0].Text.substr(0, 53),
            "temporary files not looked for: USERIDS is being save");
}

}  // namespace
