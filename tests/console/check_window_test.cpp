#include "app/check_window.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "definitions/home_dir.h"
#include "dialog_fixture.h"
#include "dos/temp_tree.h"

namespace {

class CheckWindowTest : public TempTree {
 protected:
  void SetUp() override {
    TempTree::SetUp();
    MakeDir("USERIDS");
    MakeDir("DLOADS");
    MakeFile("USERIDS/A.ID", "PW=A\r\nDLOAD=GONE\r\n");
    MakeFile("USERIDS/B.ID", "LOG=X.LOG\r\n");
    // As the console makes ID files: no other user reads them.
    for (const char* f : {"USERIDS/A.ID", "USERIDS/B.ID"}) chmod(Native(f).c_str(), 0640);
    SetHomeDir("D:\\");
  }
  void TearDown() override {
    HomeDir = dos::DosPath();
    TempTree::TearDown();
  }
};

// The report: the summary, then the problems grouped by file; Esc closes it; nothing written.
TEST_F(CheckWindowTest, ShowsTheReportAndClosesOnEsc) {
  HeadlessKit h;
  h.driver.Then([&] {
    EXPECT_GE(h.driver.Find("Check definitions").x, 0) << h.driver.Text();
    EXPECT_GE(h.driver.Find("2 ID files, 0 DLOAD files:").x, 0);
    EXPECT_GE(h.driver.Find("USERIDS\\A.ID").x, 0);
    EXPECT_GE(h.driver.Find("DLOAD GONE: no DLOADS\\GONE.DLD").x, 0);
    EXPECT_GE(h.driver.Find("no password").x, 0);
  });
  h.driver.Key(kbEsc);
  CheckDefinitions();
  EXPECT_TRUE(h.driver.ScriptDone());
  EXPECT_FALSE(TProgram::Application->Background) << "no work left behind";
  EXPECT_EQ(Contents("USERIDS/B.ID"), "LOG=X.LOG\r\n");
}

// While the check runs the window says how far it got; Esc stops it, and then closes.
TEST_F(CheckWindowTest, EscStopsAChecksThatRunsThenCloses) {
  HeadlessKit h;
  CheckWindow w(11);
  EXPECT_EQ(w.HelpCtx, 11);
  EXPECT_TRUE(w.Checking());
  EXPECT_EQ(w.Report->Lines()[0], "Checking: 0 of 2 files  (Esc stops)");
  TEvent esc{};
  esc.What = evKeyDown;
  esc.KeyDown.KeyCode = kbEsc;
  w.HandleEvent(esc);
  EXPECT_FALSE(w.Checking());
  EXPECT_FALSE(w.Work()) << "stopped: no more work";
  EXPECT_EQ(w.Report->Lines()[0], "Stopped after 0 of 2 files: 0 problems so far");
  CheckWindow done(11);
  while (done.Work()) {
  }
  EXPECT_EQ(done.Report->Lines()[0], "2 ID files, 0 DLOAD files: 2 problems");
}

}  // namespace
