#include "dos/batch_replace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "as_user.h"
#include "dos/atomic_file.h"
#include "dos/backup.h"
#include "dos/run_error.h"
#include "dos/text_file.h"
#include "fault_host.h"
#include "temp_tree.h"

using namespace dos;

using V = std::vector<std::string>;

namespace {

class Batch : public TempTree {
 protected:
  void SetUp() override {
    TempTree::SetUp();
    MakeDir("IDS");
    ASSERT_EQ(chmod(Native("IDS").c_str(), 0770), 0);
    folder_ = std::make_shared<const Folder>(DosPath("D:\\IDS"));
  }
  FileStamp Stamp(const std::string& name) const { return StampOf(FolderFile{folder_, name}); }
  mode_t Mode(const std::string& rel) const {
    struct stat st {};
    return stat(Native(rel).c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
  V Temporaries() const {
    V names;
    for (const std::string& n : Listing("IDS"))
      if (IsTemporaryName(n)) names.push_back(n);
    return names;
  }

  std::shared_ptr<const Folder> folder_;
};

// Every file whole, old or new, at every moment: before the renames nothing has changed and
// the new contents wait in temporary files of their final mode; after them every file is new,
// with one syncfs and one sync of the folder for the lot.
TEST_F(Batch, StagedFilesTakeTheirPlacesWithTwoSyncsForThemAll) {
  MakeFile("IDS/OLD.ID", "OLD\r\n");
  ASSERT_EQ(chmod(Native("IDS/OLD.ID").c_str(), 0640), 0);
  FaultHost host;
  ScopedHost scoped(host);
  BatchReplace batch(folder_);
  const auto a = batch.Stage("A.ID", "A\r\n", FileStamp{}, NewFileMode::Private);
  const auto old = batch.Stage("OLD.ID", "NEW\r\n", Stamp("OLD.ID"), NewFileMode::Private);
  ASSERT_TRUE(a && old);
  EXPECT_EQ(Contents("IDS/OLD.ID"), "OLD\r\n");
  EXPECT_FALSE(std::filesystem::exists(Native("IDS/A.ID")));
  const V temps = Temporaries();
  ASSERT_EQ(temps.size(), 2u);
  for (const std::string& t : temps)
    EXPECT_TRUE(Mode("IDS/" + t) == 0660 || Mode("IDS/" + t) == 0640);
  EXPECT_EQ(host.Uses(FaultHost::Call::Fsync), 0);
  batch.Sync();
  batch.Install(*a);
  batch.Install(*old);
  batch.Finish();
  EXPECT_EQ(Listing("IDS"), (V{"A.ID", "OLD.ID"}));
  EXPECT_EQ(Contents("IDS/A.ID"), "A\r\n");
  EXPECT_EQ(Contents("IDS/OLD.ID"), "NEW\r\n");
  EXPECT_EQ(Mode("IDS/A.ID"), 0660u);  // a new ID file: the group-writable folder's private mode
  EXPECT_EQ(Mode("IDS/OLD.ID"), 0640u);
  EXPECT_EQ(host.Uses(FaultHost::Call::SyncFs), 1);
  EXPECT_EQ(host.Uses(FaultHost::Call::Fsync), 1);
}

TEST_F(Batch, AFileChangedOrComeMeanwhileIsNeverReplaced) {
  MakeFile("IDS/OLD.ID", "OLD\r\n");
  BatchReplace batch(folder_);
  const auto old = batch.Stage("OLD.ID", "NEW\r\n", Stamp("OLD.ID"), NewFileMode::Private);
  const auto a = batch.Stage("A.ID", "A\r\n", FileStamp{}, NewFileMode::Private);
  ASSERT_TRUE(a && old);
  batch.Sync();
  MakeFile("IDS/OLD.ID", "HAND EDIT\r\n");
  MakeFile("IDS/A.ID", "ANOTHER\r\n");
  EXPECT_THROW(batch.Install(*old), ChangedWhileSaving);
  EXPECT_THROW(batch.Install(*a), ChangedWhileSaving);
  batch.Discard();
  EXPECT_EQ(Contents("IDS/OLD.ID"), "HAND EDIT\r\n");
  EXPECT_EQ(Contents("IDS/A.ID"), "ANOTHER\r\n");
  EXPECT_EQ(Temporaries(), V{});
}

// What a rename cannot stand for is left to the single save; a batch that fails or is dropped
// leaves nothing behind.
TEST_F(Batch, WhatARenameCannotStandForIsNotStagedAndAFailureLeavesNothing) {
  MakeFile("IDS/LINKED.ID", "L\r\n");
  ASSERT_EQ(link(Native("IDS/LINKED.ID").c_str(), Native("IDS/TWIN.ID").c_str()), 0);
  MakeFile("IDS/REAL.ID", "R\r\n");
  ASSERT_EQ(symlink("REAL.ID", Native("IDS/LINK.ID").c_str()), 0);
  {
    BatchReplace batch(folder_);
    EXPECT_FALSE(batch.Stage("LINKED.ID", "X\r\n", Stamp("LINKED.ID"), NewFileMode::Private));
    EXPECT_FALSE(batch.Stage("LINK.ID", "X\r\n", Stamp("LINK.ID"), NewFileMode::Private));
    ASSERT_TRUE(batch.Stage("A.ID", "A\r\n", FileStamp{}, NewFileMode::Private));
  }
  EXPECT_EQ(Temporaries(), V{});
  FaultHost host;
  host.Fail(FaultHost::Call::SyncFs, EIO);
  ScopedHost scoped(host);
  BatchReplace batch(folder_);
  ASSERT_TRUE(batch.Stage("A.ID", "A\r\n", FileStamp{}, NewFileMode::Private));
  try {
    batch.Sync();
    ADD_FAILURE() << "a failed syncfs went unseen";
  } catch (const RunError& e) {
    EXPECT_EQ(e.Code, 101);
  }
  batch.Discard();
  EXPECT_EQ(Listing("IDS"), (V{"LINK.ID", "LINKED.ID", "REAL.ID", "TWIN.ID"}));
}

TEST_F(Batch, RootKeepsTheOwnerAndGroupOfAFileItReplaces) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make files of other users";
  MakeFile("IDS/A.ID", "OLD\r\n");
  ASSERT_EQ(chown(Native("IDS/A.ID").c_str(), 7001, 7000), 0);
  ASSERT_EQ(chmod(Native("IDS/A.ID").c_str(), 0660), 0);
  BatchReplace batch(folder_);
  const auto a = batch.Stage("A.ID", "NEW\r\n", Stamp("A.ID"), NewFileMode::Private);
  ASSERT_TRUE(a);
  batch.Sync();
  batch.Install(*a);
  batch.Finish();
  struct stat st {};
  ASSERT_EQ(stat(Native("IDS/A.ID").c_str(), &st), 0);
  EXPECT_EQ(Contents("IDS/A.ID"), "NEW\r\n");
  EXPECT_EQ(st.st_uid, 7001u);
  EXPECT_EQ(st.st_gid, 7000u);
  EXPECT_EQ(st.st_mode & 07777, 0660u);
}

// A file taken out of its folder goes to the saver's backup folder first; it stays where no
// backup can be made, or where it is no longer the file looked at.
TEST_F(Batch, AFileTakenOutIsKeptInTheBackupFolderFirst) {
  MakeDir("STATE");
  setenv("XDG_STATE_HOME", Native("STATE").c_str(), 1);
  MakeFile("IDS/A.ID", "A\r\n");
  MakeFile("IDS/B.ID", "B\r\n");
  MakeFile("IDS/REAL.ID", "R\r\n");
  ASSERT_EQ(symlink("REAL.ID", Native("IDS/LINK.ID").c_str()), 0);
  const std::string backup = RemoveKeepingBackup(FolderFile{folder_, "A.ID"}, nullptr);
  EXPECT_EQ(backup.rfind(Native("STATE/zemadm/backup/A.ID."), 0), 0u) << backup;
  std::ifstream in(backup, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "A\r\n");
  // A link inside goes itself; the file it led to stays.
  RemoveKeepingBackup(FolderFile{folder_, "LINK.ID"}, nullptr);
  const FileStamp seen = Stamp("B.ID");
  MakeFile("IDS/B.ID", "CHANGED\r\n");
  EXPECT_THROW(RemoveKeepingBackup(FolderFile{folder_, "B.ID"}, &seen), ChangedWhileSaving);
  unsetenv("XDG_STATE_HOME");
  EXPECT_EQ(Listing("IDS"), (V{"B.ID", "REAL.ID"}));
  if (geteuid() != 0) return;
  // No folder of the saver's own (bob has no home in the password database): nothing goes.
  ASSERT_EQ(chmod(root_.c_str(), 0755), 0);
  ASSERT_EQ(chmod(Native("IDS").c_str(), 0777), 0);
  MakeDir("OPEN");
  ASSERT_EQ(chmod(Native("OPEN").c_str(), 0777), 0);
  const std::string open = Native("OPEN");
  const int status = AsUser(7002, 7002, {}, [&] {
    setenv("XDG_STATE_HOME", open.c_str(), 1);
    try {
      RemoveKeepingBackup(FolderFile{folder_, "B.ID"}, nullptr);
    } catch (const RunError& e) {
      return e.Code == 5 && e.Note.find("no backup folder of your own") == 0 ? 0 : 2;
    }
    return 1;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Listing("IDS"), (V{"B.ID", "REAL.ID"}));
}

}  // namespace
