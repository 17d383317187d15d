/*
 * Checks that FolderLock lets one saver at a time into a folder and tells the others who holds it.
 * Two Folder objects on the same directory stand in for two programs, and a Take with no waiting
 * time shows whether the lock is free. The holder's record is kept in .zemadm.lock; where that
 * file cannot be used, the lock on the folder itself has to do.
 */
#include "dos/folder_lock.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>

#include "as_user.h"
#include "fault_host.h"
#include "temp_tree.h"

using namespace dos;
using std::chrono::milliseconds;

namespace {

class Locks : public TempTree {
 protected:
  // The tree must exist before MakeDir. The program name set here goes into the lock record and
  // outlives the test, so TearDown puts "zemadm" back.
  void SetUp() override {
    TempTree::SetUp();
    MakeDir("IDS");
    SetLockProgram("zemctl import");
  }
  void TearDown() override {
    SetLockProgram("zemadm");
    TempTree::TearDown();
  }
  // Opens the folder anew each time, so that locks made from two results compete even within one
  // process.
  std::unique_ptr<Folder> Open() { return std::make_unique<Folder>(DosPath("D:\\IDS")); }
};

TEST_F(Locks, OneHolderAtATimeAndTheOthersAreToldWho) {
  auto a = Open(), b = Open();
  FolderLock first(*a), second(*b);
  ASSERT_TRUE(first.Take(milliseconds(0)));
  EXPECT_FALSE(second.Take(milliseconds(120)));
  char hhmm[8];
  const time_t now = time(nullptr);
  struct tm tm {};
  localtime_r(&now, &tm);
  strftime(hhmm, sizeof hhmm, "%H:%M", &tm);
  const struct passwd* pw = getpwuid(geteuid());
  ASSERT_NE(pw, nullptr);
  EXPECT_EQ(second.BusyText(), "IDS is being saved by " + std::string(pw->pw_name) +
                                   " (zemctl import, pid " + std::to_string(getpid()) + ") since " +
                                   hhmm);
  // The argument takes the place of the space before "by", which lets a caller break the message
  // there; a find result of 0 means the text starts this way.
  EXPECT_EQ(second.BusyText("\r").find("IDS is being saved\rby "), 0u);
  first.Release();
  EXPECT_TRUE(second.Take(milliseconds(0)));
  // The file is never truncated: one record's bytes, rewritten in place.
  EXPECT_EQ(std::filesystem::file_size(Native("IDS/.zemadm.lock")), 256u);
  second.Release();
  // With the lock released, no holder is named.
  EXPECT_EQ(first.BusyText(), "IDS is being saved by another program");
}

TEST_F(Locks, TheLockFilesModeIsTheFoldersNotTheUmasks) {
  for (mode_t folder : {0755, 02770}) {
    SCOPED_TRACE(folder);
    // A file left from the round before would keep its old mode, and the second folder mode would
    // prove nothing.
    std::filesystem::remove(Native("IDS/.zemadm.lock"));
    ASSERT_EQ(chmod(Native("IDS").c_str(), folder), 0);
    // With no umask to trim it, the mode seen is the one the lock chose: 0755 gives the group no
    // write bit, hence 0600, while 02770 does, hence 0660.
    const mode_t old = umask(0);
    {
      auto f = Open();
      FolderLock lock(*f);
      ASSERT_TRUE(lock.Take(milliseconds(0)));
    }
    umask(old);
    struct stat st {};
    ASSERT_EQ(lstat(Native("IDS/.zemadm.lock").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, (folder & S_IWGRP) ? 0660u : 0600u);
  }
}

// A saver that can make no lock file (a reader that writes nothing, a folder it may not write
// in, a link planted in the lock file's place) still shuts the others out through the folder.
TEST_F(Locks, TheFolderItselfIsLockedWhereNoLockFileCanBeUsed) {
  MakeDir("OUT");
  MakeFile("OUT/target", "UNTOUCHED");
  for (bool planted : {false, true}) {
    SCOPED_TRACE(planted);
    std::filesystem::remove(Native("IDS/.zemadm.lock"));
    if (planted) {
      ASSERT_EQ(symlink(Native("OUT/target").c_str(), Native("IDS/.zemadm.lock").c_str()), 0);
    }
    auto a = Open(), b = Open();
    // Without a planted link the reader is told to make no lock file; with one it may, but finds
    // the link in the way.
    FolderLock reader(*a, planted), writer(*b);
    ASSERT_TRUE(reader.Take(milliseconds(0)));
    EXPECT_FALSE(writer.Take(milliseconds(0)));
    reader.Release();
    // Now the other way round: a writer must also shut out a reader that has only the folder to
    // lock.
    ASSERT_TRUE(writer.Take(milliseconds(0)));
    EXPECT_FALSE(reader.Take(milliseconds(0)));
  }
  EXPECT_EQ(Contents("OUT/target"), "UNTOUCHED");
}

// Another member of the group opens a lock file root made, and writes itself into it.
TEST_F(Locks, TheGroupSharesTheLockFile) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  // Uid 7002 has to pass through the tree's root to reach IDS, whose setgid bit hands group 7000
  // on to the files made in it.
  ASSERT_EQ(chmod(root_.c_str(), 0755), 0);
  ASSERT_EQ(chown(Native("IDS").c_str(), 0, 7000), 0);
  ASSERT_EQ(chmod(Native("IDS").c_str(), 02770), 0);
  auto mine = Open();
  FolderLock root(*mine);
  ASSERT_TRUE(root.Take(milliseconds(0)));
  const std::string path = Native("IDS/.zemadm.lock");
  EXPECT_EQ(AsUser(7002, 7002, {7000},
                   [this] {
                     auto f = Open();
                     FolderLock bob(*f);
                     return bob.Take(milliseconds(0)) ? 1 : 0;
                   }),
            0);
  root.Release();
  EXPECT_EQ(
      AsUser(7002, 7002, {7000},
             [this] {
               auto f = Open();
               FolderLock bob(*f);
               // 1 means the lock was not free, 2 that the record does not name uid 7002 as its
               // holder.
               if (!bob.Take(milliseconds(0))) return 1;
               auto g = Open();
               FolderLock other(*g);
               return other.BusyText().find("uid 7002 (zemctl import") != std::string::npos ? 0 : 2;
             }),
      0);
}

TEST_F(Locks, AFileSystemThatKeepsNoLocksStandsInNobodysWay) {
  FaultHost host;
  // Each flock fails with ENOLCK, and Take still reports success, so saving goes on without a
  // lock.
  host.Fail(FaultHost::Call::Flock, ENOLCK);
  ScopedHost use(host);
  auto f = Open();
  FolderLock lock(*f);
  EXPECT_TRUE(lock.Take(milliseconds(0)));
}

}  // namespace
