#include "filedlg/file_open_dialog.h"

#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "dos/drives.h"
#include "dos/host.h"
#include "dos/temp_tree.h"

namespace {

// Screen cells of the dialog at (12,5) on the desktop, which starts on row 1.
constexpr int kListX = 12 + 5 + 1;    // a column inside the file list
constexpr int kDirX = 12 + 23 + 1;    // a column inside the directory list
constexpr int kFirstRow = 1 + 5 + 3;  // the first row of both lists
constexpr int kOkX = 12 + 41 + 5, kOkY = 1 + 5 + 4;
constexpr int kCancelX = kOkX, kCancelY = 1 + 5 + 8;

class FileOpenDialogTest : public TempTree {
 protected:
  void SetUp() override {
    TempTree::SetUp();
    MakeDir("USERIDS/SUB");
    MakeDir("OTHER");
    MakeFile("USERIDS/alpha.id");
    MakeFile("USERIDS/BETA.ID");
    MakeFile("USERIDS/notes.txt");
    MakeFile("USERIDS/SUB/INNER.ID");
    MakeFile("ROOT.ID");
    dos::ChDir("D:\\USERIDS");
    ASSERT_EQ(dos::IOResult(), 0);
  }

  // Runs the dialog over the script queued on h and checks that the directory is restored.
  // A double click that ends the dialog leaves its last release unread.
  std::string Run(HeadlessKit& h, const std::string& pattern = "*.id", bool endsOnClick = false) {
    const std::string before = dos::GetDir(0);
    std::string result = OpenFileDialog(pattern, "ID to edit", false).Text();
    if (!endsOnClick) {
      EXPECT_TRUE(h.driver.ScriptDone());
    }
    EXPECT_EQ(dos::GetDir(0), before);
    EXPECT_EQ(dos::IOResult(), 0);
    return result;
  }
};

TEST_F(FileOpenDialogTest, WaysToEnd) {
  struct Case {
    const char* what;
    std::function<void(TMemoryDriver&)> script;
    std::string result;
    bool endsOnClick = false;
  } cases[] = {
      {"Enter on the first file", [](TMemoryDriver& d) { d.Key(kbEnter); },
       "D:\\USERIDS\\ALPHA.ID"},
      {"Down, Enter", [](TMemoryDriver& d) { d.Key(kbDown).Key(kbEnter); }, "D:\\USERIDS\\BETA.ID"},
      {"double click on the second file",
       [](TMemoryDriver& d) { d.DoubleClick(kListX, kFirstRow + 1); }, "D:\\USERIDS\\BETA.ID",
       true},
      {"Esc after focusing a file", [](TMemoryDriver& d) { d.Key(kbDown).Key(kbEsc); }, ""},
      {"Cancel button", [](TMemoryDriver& d) { d.Key(kbDown).Click(kCancelX, kCancelY); }, ""},
      {"close box", [](TMemoryDriver& d) { d.Key(kbDown).Click(12 + 3, 1 + 5); }, ""},
      // Focusing a name is not choosing it: OK gives the directory.
      {"Down, OK button", [](TMemoryDriver& d) { d.Key(kbDown).Click(kOkX, kOkY); },
       "D:\\USERIDS\\"},
      {"Enter on the focused OK button",
       [](TMemoryDriver& d) { d.Key(kbTab).Key(kbTab).Key(kbEnter); }, "D:\\USERIDS\\"},
  };
  for (const auto& k : cases) {
    HeadlessKit h;
    k.script(h.driver);
    EXPECT_EQ(Run(h, "*.id", k.endsOnClick), k.result) << k.what;
  }
}

TEST_F(FileOpenDialogTest, ShowsMatchingFilesBesideDirectoriesAndDrives) {
  HeadlessKit h;
  h.driver.Then([&] {
    EXPECT_NE(h.driver.Row(1 + 5).find("ID to edit"), std::string::npos);
    EXPECT_EQ(h.driver.Row(kFirstRow - 1).substr(kListX, 5), "File:");
    EXPECT_EQ(h.driver.Row(kFirstRow - 1).substr(kDirX, 10), "Directory:");
    EXPECT_EQ(h.driver.Row(kFirstRow).substr(kListX, 8), "ALPHA.ID");
    EXPECT_EQ(h.driver.Row(kFirstRow + 1).substr(kListX, 7), "BETA.ID");
    EXPECT_EQ(h.driver.Find("NOTES.TXT").x, -1);
    EXPECT_EQ(h.driver.Row(kFirstRow).substr(kDirX, 2), "..");
    EXPECT_EQ(h.driver.Row(kFirstRow + 1).substr(kDirX, 3), "SUB");
    EXPECT_EQ(h.driver.Row(kFirstRow + 2).substr(kDirX, 4), "[A:]");
  });
  h.driver.Key(kbEsc);
  EXPECT_EQ(Run(h), "");
}

TEST_F(FileOpenDialogTest, ParentThenAFileGivesAPathThere) {
  HeadlessKit h;
  h.driver
      .DoubleClick(kDirX, kFirstRow)  // ".."
      .Then([&] { EXPECT_EQ(h.driver.Row(kFirstRow).substr(kListX, 7), "ROOT.ID"); })
      .DoubleClick(kListX, kFirstRow);
  EXPECT_EQ(Run(h, "*.id", true), "D:\\ROOT.ID");
}

// Enter in the directory panel moves into the directory and leaves the focus in that panel,
// on its first entry: a second Enter goes back up through "..".
TEST_F(FileOpenDialogTest, EnterInTheDirectoryPanelKeepsTheFocusThere) {
  HeadlessKit h;
  h.driver.Key(kbTab)
      .Key(kbDown)
      .Key(kbEnter)  // SUB
      .Then([&] { EXPECT_EQ(h.driver.Row(kFirstRow).substr(kListX, 8), "INNER.ID"); })
      .Key(kbEnter)  // ".."
      .Then([&] { EXPECT_EQ(h.driver.Row(kFirstRow).substr(kListX, 8), "ALPHA.ID"); })
      .Key(kbDown)
      .Key(kbEnter)  // SUB again
      .Key(kbShiftTab)
      .Key(kbEnter);
  EXPECT_EQ(Run(h), "D:\\USERIDS\\SUB\\INNER.ID");
}

// A drive entry opens that drive in its own current directory; leaving the dialog restores
// the drive and directory of before, while the other drive keeps where the user left it.
TEST_F(FileOpenDialogTest, DriveEntryUsesTheDrivesOwnDirectory) {
  MakeDir("e/DEEP/LOWER");
  MakeFile("e/DEEP/DEEP.ID");
  dos::AddDrive('E', Native("e"));
  dos::ChDir("E:\\DEEP");
  dos::ChDir("D:\\USERIDS");
  ASSERT_EQ(dos::IOResult(), 0);
  // Directory list: "..", SUB, [A:], [B:], [C:], [D:], [E:].
  HeadlessKit h;
  h.driver.Key(kbTab);
  for (int i = 0; i < 6; ++i) h.driver.Key(kbDown);
  h.driver.Key(kbEnter)
      .Then([&] {
        EXPECT_EQ(h.driver.Row(kFirstRow).substr(kListX, 7), "DEEP.ID");
        EXPECT_EQ(h.driver.Row(kFirstRow + 1).substr(kDirX, 5), "LOWER");
      })
      .Key(kbDown)
      .Key(kbEnter)  // LOWER
      .Key(kbEsc);
  EXPECT_EQ(Run(h), "");
  EXPECT_EQ(dos::CurrentDrive(), 'D');
  EXPECT_EQ(dos::GetDir(5), "E:\\DEEP\\LOWER");
}

// Only a whole "[X:]" names a drive: a host directory with brackets in its name is entered.
TEST_F(FileOpenDialogTest, DirectoryWithBracketsInItsName) {
  MakeDir("OTHER/[OLD]");
  MakeFile("OTHER/[OLD]/X.ID");
  dos::ChDir("D:\\OTHER");
  // Directory list: "..", [A:], [B:], [C:], [D:], [OLD].
  HeadlessKit h;
  h.driver.Key(kbTab);
  for (int i = 0; i < 5; ++i) h.driver.Key(kbDown);
  h.driver.Key(kbEnter).Key(kbShiftTab).Key(kbEnter);
  EXPECT_EQ(Run(h), "D:\\OTHER\\[OLD]\\X.ID");
}

TEST_F(FileOpenDialogTest, EmptyFileListChoosesNothing) {
  HeadlessKit h;
  h.driver.Key(kbEnter)
      .DoubleClick(kListX, kFirstRow)
      .Then([&] { EXPECT_NE(h.driver.Find("ID to edit").x, -1) << "the dialog is still open"; })
      .Click(kOkX, kOkY);
  EXPECT_EQ(Run(h, "*.NONE"), "D:\\USERIDS\\");

  // Moving from a list with files to an empty one leaves nothing to choose either.
  HeadlessKit h2;
  h2.driver.Key(kbTab)
      .Key(kbEnter)  // ".." to D:\, where OTHER comes first
      .Key(kbEnter)  // OTHER: no files
      .Key(kbShiftTab)
      .Key(kbEnter)
      .Then([&] { EXPECT_NE(h2.driver.Find("ID to edit").x, -1) << "the dialog is still open"; })
      .Click(kOkX, kOkY);
  EXPECT_EQ(Run(h2), "D:\\OTHER\\");
}

// A directory we may not read or search is no dead end: the dialog stays where it is, without
// a message, and ".." is still there. (Root may read anything: the host refuses here.)
TEST_F(FileOpenDialogTest, ADirectoryThatCannotBeEnteredKeepsTheDialogWhereItIs) {
  class Refusing : public dos::Host {
   public:
    int Access(const char* path, int mode) override {
      std::string_view p = path;
      if (p.size() >= 4 && p.substr(p.size() - 4) == "/SUB") {
        errno = EACCES;
        return -1;
      }
      return Host::Access(path, mode);
    }
  } host;
  dos::ScopedHost use(host);
  HeadlessKit h;
  h.driver.Key(kbTab)
      .Key(kbDown)
      .Key(kbEnter)  // SUB: refused
      .Then([&] {
        EXPECT_EQ(h.driver.Row(kFirstRow).substr(kListX, 8), "ALPHA.ID") << h.driver.Text();
        EXPECT_EQ(h.driver.Row(kFirstRow).substr(kDirX, 2), "..");
      })
      .Key(kbShiftTab)
      .Key(kbEnter);
  EXPECT_EQ(Run(h), "D:\\USERIDS\\ALPHA.ID");
}

// Twins that show alike are each listed, and the one chosen is the one given back.
TEST_F(FileOpenDialogTest, EachTwinIsItsOwnEntry) {
  MakeFile("USERIDS/Alpha.id", "second");
  HeadlessKit h;
  h.driver.Key(kbDown).Key(kbEnter);  // the second ALPHA.ID: alpha.id sorts after Alpha.id
  const dos::DosPath chosen = [&] {
    dos::DosPath before = dos::CurrentDirPath();
    dos::DosPath r = OpenFileDialog("*.id", "ID to edit", false);
    EXPECT_EQ(dos::CurrentDirPath(), before);
    return r;
  }();
  EXPECT_EQ(chosen.Text(), "D:\\USERIDS\\ALPHA.ID");
  ASSERT_TRUE(chosen.IsHost());
  EXPECT_EQ(chosen.HostNames().back(), "alpha.id");
}

TEST_F(FileOpenDialogTest, PatternWithADirectory) {
  struct Case {
    std::string pattern, result;
  } cases[] = {
      {"D:\\USERIDS\\SUB\\*.ID", "D:\\USERIDS\\SUB\\INNER.ID"},
      {"..\\*.ID", "D:\\ROOT.ID"},
      {"D:\\NOPE\\*.ID", "D:\\USERIDS\\ALPHA.ID"},  // not there: starts where we are
  };
  for (const auto& k : cases) {
    HeadlessKit h;
    h.driver.Key(kbEnter);
    EXPECT_EQ(Run(h, k.pattern), k.result) << k.pattern;
  }
}

// A deep directory gives a path longer than 79 characters; it comes back whole, since a cut
// path names a file that does not exist.
TEST_F(FileOpenDialogTest, LongPathsAreNotCut) {
  std::string rel = "USERIDS";
  std::string dos = "D:\\USERIDS";
  while (dos.size() < 90) {
    rel += "/A_LONG_DIRECTORY_NAME";
    dos += "\\A_LONG_DIRECTORY_NAME";
  }
  MakeDir(rel);
  MakeFile(rel + "/CLIENT7.ID");
  dos::ChDir(dos);
  ASSERT_EQ(dos::IOResult(), 0);
  HeadlessKit h;
  h.driver.Key(kbEnter);
  EXPECT_EQ(Run(h), dos + "\\CLIENT7.ID");
}

}  // namespace
