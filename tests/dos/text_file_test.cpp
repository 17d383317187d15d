#include "dos/text_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "as_user.h"
#include "dos/atomic_file.h"
#include "dos/host.h"
#include "dos/run_error.h"
#include "fault_host.h"
#include "temp_tree.h"

using namespace dos;

using V = std::vector<std::string>;

TEST(SplitTextLines, LineEndsCtrlZAndLongLines) {
  const std::string l300 = std::string(255, 'a') + std::string(45, 'b');
  struct Case {
    std::string bytes;
    V lines;
  } cases[] = {
      {"ABC", {"ABC"}},  // the last line without a line end is read whole
      {"ABC\r\n\x1AXYZ", {"ABC"}},
      {"AB\rCD\r\n", {"AB", "CD"}},
      {"AB\nCD\r\n", {"AB", "CD"}},  // a lone LF ends a line too
      {"AB\r\n\r\nCD", {"AB", "", "CD"}},
      {"AB\n\r\n", {"AB", ""}},
      {"AB\r\r\n", {"AB", ""}},
      {"AB\n\n", {"AB", ""}},
      {"AB\x1A", {"AB"}},
      {"\x1A"
       "AB\r\n",
       {}},
      {"", {}},
      {"\r\n", {""}},
      {l300 + "\r\nNEXT", {std::string(255, 'a'), "NEXT"}},
      {std::string(255, 'x') + "\r\n", {std::string(255, 'x')}},
      {std::string("A\0B", 3), {std::string("A\0B", 3)}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitTextLines(c.bytes), c.lines) << testing::PrintToString(c.bytes.substr(0, 20));
  }
}

using TextFiles = TempTree;

TEST_F(TextFiles, ReaderFollowsTheLineRulesAcrossBufferBoundaries) {
  // Large enough to cross the reader's buffer, with a CR LF split between two reads.
  std::string bytes;
  V expected;
  for (int i = 0; bytes.size() < 200000; ++i) {
    std::string line = "LINE" + std::to_string(i) + std::string(size_t(i % 300), '.');
    bytes += line + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r");
    expected.push_back(line.substr(0, 255));
  }
  bytes += "LAST";
  expected.push_back("LAST");
  MakeDir("USERIDS");
  MakeFile("USERIDS/client7.id", bytes);
  TextReader reader("D:\\USERIDS\\CLIENT7.ID");
  V lines;
  std::string line;
  while (reader.ReadLine(line)) lines.push_back(line);
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(lines, SplitTextLines(bytes));
  EXPECT_FALSE(reader.ReadLine(line));
}

TEST_F(TextFiles, WriterEndsEveryLineWithCrLf) {
  MakeDir("DLOADS");
  {
    TextWriter w("D:\\DLOADS\\NEW.DLD");
    w.WriteLine("ONE");
    w.WriteLine("");
    w.WriteLine("\x82t\x82");
    w.Close();
  }
  EXPECT_EQ(Contents("DLOADS/NEW.DLD"), "ONE\r\n\r\n\x82t\x82\r\n");
  struct stat st {};
  ASSERT_EQ(stat(Native("DLOADS/NEW.DLD").c_str(), &st), 0);
  mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0644 & ~mask);
}

TEST_F(TextFiles, WriterReplacesTheFileWhateverItsCase) {
  MakeDir("UserIds");
  MakeFile("UserIds/client7.id", "OLD\r\n");
  ASSERT_EQ(chmod(Native("UserIds/client7.id").c_str(), 0600), 0);
  TextWriter w("D:\\USERIDS\\CLIENT7.ID");
  w.WriteLine("NEW");
  EXPECT_EQ(Contents("UserIds/client7.id"), "OLD\r\n") << "untouched until Close";
  w.Close();
  EXPECT_EQ(Listing("UserIds"), V{"client7.id"}) << "no twin, no temporary file";
  EXPECT_EQ(Contents("UserIds/client7.id"), "NEW\r\n");
  struct stat st {};
  ASSERT_EQ(stat(Native("UserIds/client7.id").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the replacement keeps the old mode";
}

namespace {

using Call = FaultHost::Call;

int CodeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const RunError& e) {
    return e.Code;
  }
  return 0;
}

}  // namespace

TEST_F(TextFiles, FailedReplaceLeavesTheOldFileWholeAndNoTemporaryFile) {
  struct Case {
    Call call;
    int err;
    int code;
  } cases[] = {
      {Call::Write, ENOSPC, 101}, {Call::Write, EFBIG, 101},  {Call::Write, EIO, 101},
      {Call::Fsync, EIO, 101},    {Call::Rename, EACCES, 5},  {Call::Rename, ENOENT, 3},
      {Call::Create, EACCES, 5},  {Call::Create, EROFS, 150},
  };
  MakeDir("USERIDS");
  const std::string old = "ID=CLIENT7\r\nPASSWORD=OLD\r\n";
  for (const auto& c : cases) {
    MakeFile("USERIDS/CLIENT7.ID", old);
    FaultHost host;
    host.Fail(c.call, c.err);
    ScopedHost use(host);
    int code = CodeOf([] {
      TextWriter w("D:\\USERIDS\\CLIENT7.ID");
      for (int i = 0; i < 20000; ++i) w.WriteLine("PASSWORD=NEW");
      w.Close();
    });
    EXPECT_EQ(code, c.code) << int(c.call) << " errno " << c.err;
    EXPECT_EQ(Contents("USERIDS/CLIENT7.ID"), old) << int(c.call);
    EXPECT_EQ(Listing("USERIDS"), V{"CLIENT7.ID"}) << int(c.call);
  }
}

// The help compiler's way: a whole file at once, in exactly the mode asked for, the directory
// synced after the rename; on failure the old file stays whole and no temporary file is left.
TEST_F(TextFiles, ReplaceFileKeepsItsModeAndSyncsTheDirectory) {
  class SyncWatch : public Host {
   public:
    int Fsync(int fd) override {
      struct stat st {};
      if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) directorySynced = true;
      return Host::Fsync(fd);
    }
    bool directorySynced = false;
  };
  MakeFile("zemadm.hlp", "old");
  const mode_t mask = umask(077);
  {
    SyncWatch host;
    ScopedHost use(host);
    EXPECT_TRUE(ReplaceFile(Native("zemadm.hlp"), "new", 0644));
    EXPECT_TRUE(host.directorySynced);
  }
  umask(mask);
  EXPECT_EQ(Contents("zemadm.hlp"), "new");
  struct stat st {};
  ASSERT_EQ(stat(Native("zemadm.hlp").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);

  for (Call call : {Call::Create, Call::Write, Call::Fsync, Call::Rename}) {
    FaultHost host;
    host.Fail(call, EIO);
    ScopedHost use(host);
    errno = 0;
    EXPECT_FALSE(ReplaceFile(Native("zemadm.hlp"), "newer", 0644)) << int(call);
    EXPECT_EQ(errno, EIO) << int(call);
    EXPECT_EQ(Contents("zemadm.hlp"), "new") << int(call);
    EXPECT_EQ(Listing(), V{"zemadm.hlp"}) << int(call);
  }
}

TEST_F(TextFiles, WriterDroppedWithoutCloseRemovesItsTemporaryFile) {
  MakeFile("KEEP.ID", "OLD\r\n");
  try {
    TextWriter w("D:\\KEEP.ID");
    w.WriteLine("HALF");
    throw std::runtime_error("user code failed halfway");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(Listing(), V{"KEEP.ID"});
  EXPECT_EQ(Contents("KEEP.ID"), "OLD\r\n");
}

TEST_F(TextFiles, RunErrorCodesOfOpening) {
  MakeDir("USERIDS");
  MakeDir("LOCKED");
  MakeFile("USERIDS/A.ID");
  ASSERT_EQ(mkfifo(Native("PIPE").c_str(), 0644), 0);
  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string sockPath = Native("SOCK");
  ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
  std::strcpy(addr.sun_path, sockPath.c_str());
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  close(sock);
  struct Case {
    std::function<void()> op;
    int code;
    const char* what;
  } cases[] = {
      {[] { TextWriter("D:\\NOPE\\A.ID"); }, 3, "write into a missing directory"},
      {[] { TextReader("D:\\NOPE\\A.ID"); }, 3, "read from a missing directory"},
      {[] { TextReader("D:\\USERIDS\\B.ID"); }, 2, "read a missing file"},
      {[] { TextReader("D:\\USERIDS"); }, 5, "read a directory"},
      {[] { TextWriter("D:\\USERIDS"); }, 5, "write over a directory"},
      {[] { TextWriter("D:\\USERIDS\\A.ID\\X"); }, 3, "a file used as a directory"},
      {[] { TextWriter("Q:\\A.ID"); }, 15, "a drive that does not exist"},
      {[] { TextReader(""); }, 2, "no name"},
      {[] { TextReader("D:\\PIPE"); }, 5, "read a fifo (without waiting for a writer)"},
      {[] { TextWriter("D:\\PIPE"); }, 5, "replace a fifo"},
      {[] { TextReader("D:\\SOCK"); }, 5, "read a socket (no drive-not-ready)"},
  };
  for (const auto& c : cases) EXPECT_EQ(CodeOf(c.op), c.code) << c.what;
  struct stat st {};
  ASSERT_EQ(lstat(Native("PIPE").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the fifo is left as it was";

  // A directory we may not write in: root ignores permission bits, so the host refuses.
  FaultHost host;
  host.Fail(Call::Create, EACCES);
  ScopedHost use(host);
  try {
    TextWriter w("D:\\LOCKED\\A.ID");
    w.Close();
    ADD_FAILURE() << "created a file in a locked directory";
  } catch (const RunError& e) {
    EXPECT_EQ(e.Code, 5);
    EXPECT_EQ(RunErrorMessage(e), "Runtime error 005: file access denied: D:\\LOCKED\\A.ID");
  }
}

TEST_F(TextFiles, PermissionsOfAnOrdinaryUser) {
  // Root ignores permission bits: the checks run in a child that gave them up.
  MakeDir("LOCKED");
  MakeFile("LOCKED/OLD.ID", "OLD\r\n");
  MakeDir("OPEN");
  MakeFile("OPEN/RO.ID", "RO\r\n");
  MakeFile("OPEN/RW.ID", "RW\r\n");
  ASSERT_EQ(chmod(root_.c_str(), 0755), 0);
  ASSERT_EQ(chmod(Native("LOCKED").c_str(), 0555), 0);
  ASSERT_EQ(chmod(Native("OPEN").c_str(), 0777), 0);
  ASSERT_EQ(chmod(Native("OPEN/RO.ID").c_str(), 0444), 0);
  ASSERT_EQ(chmod(Native("OPEN/RW.ID").c_str(), 0666), 0);
  // The backup folder must be the saver's own.
  MakeDir("LOCKED/STATE");
  ASSERT_EQ(chmod(Native("LOCKED/STATE").c_str(), 0700), 0);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(Native("LOCKED/STATE").c_str(), 65534, 65534), 0);
  }
  MakeFile("LOCKED/RW.ID", "RW\r\n");
  ASSERT_EQ(chmod(Native("LOCKED/RW.ID").c_str(), 0666), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      _exit(99);
    setenv("XDG_STATE_HOME", Native("LOCKED/STATE").c_str(), 1);
    int failures = 0;
    // Root's file in a directory that takes no new file: written in place, after a backup.
    failures += CodeOf([] {
                  TextWriter w("D:\\LOCKED\\RW.ID");
                  w.WriteLine("NEW");
                  w.Close();
                }) != 0;
    auto save = [](const char* path) {
      return CodeOf([path] {
        TextWriter w(path);
        w.WriteLine("NEW");
        w.Close();
      });
    };
    failures += save("D:\\LOCKED\\NEW.ID") != 5;
    failures += save("D:\\LOCKED\\OLD.ID") != 5;
    failures += save("D:\\OPEN\\RO.ID") != 5;  // read-only stays so
    failures += CodeOf([] {
                  TextWriter w("D:\\OPEN\\RW.ID");
                  w.WriteLine("NEW");
                  w.Close();
                }) != 0;
    _exit(failures);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 99) GTEST_SKIP() << "cannot give up root here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "failed checks";
  EXPECT_EQ(Listing("LOCKED"), (V{"OLD.ID", "RW.ID", "STATE"})) << "no file was made there";
  EXPECT_EQ(Contents("OPEN/RO.ID"), "RO\r\n");
  EXPECT_EQ(Contents("OPEN/RW.ID"), "NEW\r\n");
  EXPECT_EQ(Contents("LOCKED/RW.ID"), "NEW\r\n");
  EXPECT_EQ(Listing("OPEN"), (V{"RO.ID", "RW.ID"}));
  // Saved in place, so both stay root's; the good saves left no backup behind.
  struct stat st {};
  ASSERT_EQ(stat(Native("OPEN/RW.ID").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(st.st_mode & 0777, 0666u);
  EXPECT_EQ(Listing("LOCKED/STATE/zemadm/backup"), V{});
  chmod(Native("LOCKED").c_str(), 0755);
}

// The saving rules where a rename would lose something: hard links, a directory's group.
class Saving : public TempTree {
 protected:
  void SetUp() override {
    TempTree::SetUp();
    MakeDir("STATE");
    setenv("XDG_STATE_HOME", Native("STATE").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_STATE_HOME");
    TempTree::TearDown();
  }
  V Backups() const {
    return std::filesystem::exists(Native("STATE/zemadm/backup")) ? Listing("STATE/zemadm/backup")
                                                                  : V{};
  }
  static void Save(const char* path, const std::string& line) {
    TextWriter w(path);
    w.WriteLine(line);
    w.Close();
  }
};

TEST_F(Saving, HardLinksStayLinkedAndTheBackupGoesAfterAGoodSave) {
  MakeDir("USERIDS");
  MakeFile("USERIDS/A.ID", "OLD\r\n");
  ASSERT_EQ(link(Native("USERIDS/A.ID").c_str(), Native("SHARED.ID").c_str()), 0);
  Save("D:\\USERIDS\\A.ID", "NEW");
  EXPECT_EQ(Contents("SHARED.ID"), "NEW\r\n") << "the other name sees the new file";
  EXPECT_EQ(Contents("USERIDS/A.ID"), "NEW\r\n");
  EXPECT_EQ(Listing("USERIDS"), V{"A.ID"});
  EXPECT_EQ(Backups(), V{});
}

// A write in place that fails (a full disk, the file size limit, an I/O error) puts the old
// contents back before it tells; only where that fails too is the file torn, and the error
// names the backup that holds them.
TEST_F(Saving, AFailedWriteInPlacePutsTheOldContentsBack) {
  const std::string old = "OLD\r\n" + std::string(3000, 'o') + "\r\n";
  struct Case {
    int err;
    int times;  // writes that fail: the first alone, or the putting back as well
    int code;
    const char* note;
  } cases[] = {{ENOSPC, 1, 101, "nothing saved: the old contents are back"},
               {EFBIG, 1, 101, "nothing saved: the old contents are back"},
               {EIO, 1, 101, "nothing saved: the old contents are back"},
               {EIO, -1, 101, "the file is torn: its old contents are kept in "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.times);
    MakeFile("A.ID", old);
    std::filesystem::remove(Native("B.ID"));
    ASSERT_EQ(link(Native("A.ID").c_str(), Native("B.ID").c_str()), 0);  // so: in place
    FaultHost host;
    host.Fail(Call::Pwrite, c.err, 0, c.times);
    ScopedHost use(host);
    try {
      TextWriter w("D:\\A.ID");
      w.WriteLine("NEW");
      w.WriteLine(std::string(5000, 'n'));
      w.Close();
      ADD_FAILURE() << "saved";
    } catch (const RunError& e) {
      EXPECT_EQ(e.Code, c.code);
      EXPECT_EQ(e.Note.substr(0, std::strlen(c.note)), c.note);
      if (c.times < 0) {
        ASSERT_EQ(Backups().size(), 1u);
        EXPECT_EQ(e.Note, c.note + Native("STATE/zemadm/backup/") + Backups()[0]);
        EXPECT_EQ(Contents("STATE/zemadm/backup/" + Backups()[0]), old);
        continue;
      }
      EXPECT_EQ(Backups(), V{});
    }
    EXPECT_EQ(Contents("A.ID"), old);
    EXPECT_EQ(Contents("B.ID"), old);
  }
}

TEST_F(Saving, ANewFileTakesItsDirectorysGroupAndGroupWrite) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the directory another group";
  MakeDir("SHARED");
  ASSERT_EQ(chown(Native("SHARED").c_str(), 0, 65534), 0);
  ASSERT_EQ(chmod(Native("SHARED").c_str(), 0775), 0);
  Save("D:\\SHARED\\NEW.ID", "NEW");
  struct stat st {};
  ASSERT_EQ(stat(Native("SHARED/NEW.ID").c_str(), &st), 0);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 060, 060u);
}

TEST_F(Saving, AFileChangedSinceItWasSeenIsNotWritten) {
  MakeFile("A.ID", "OLD\r\n");
  const FileStamp seen = StampOf("D:\\A.ID");
  ASSERT_TRUE(seen.Exists);
  MakeFile("A.ID", "SOMEONE ELSE'S\r\n");
  TextWriter w("D:\\A.ID");
  w.WriteLine("MINE");
  EXPECT_THROW(w.Close(&seen), ChangedWhileSaving);
  EXPECT_EQ(Contents("A.ID"), "SOMEONE ELSE'S\r\n");
  EXPECT_EQ(Listing(), (V{"A.ID", "STATE"}));
  EXPECT_FALSE(StampOf("D:\\NONE.ID").Exists);
}

// A new file's mode: an ID file is never readable by others, whatever the umask; a DLOAD file
// follows the umask; both are writable by a group-writable folder's group.
TEST_F(Saving, ANewFilesModeIsItsKindsAndItsFoldersNotTheUmasks) {
  struct Case {
    NewFileMode kind;
    mode_t umask, folder, file;
  } cases[] = {
      {NewFileMode::Private, 0022, 0755, 0600},  {NewFileMode::Private, 0002, 02775, 0660},
      {NewFileMode::Private, 0000, 02770, 0660}, {NewFileMode::Private, 0077, 0770, 0660},
      {NewFileMode::Shared, 0022, 0755, 0644},   {NewFileMode::Shared, 0022, 02775, 0664},
      {NewFileMode::Shared, 0077, 0755, 0600},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string dir = "F" + std::to_string(n++);
    SCOPED_TRACE(dir);
    MakeDir(dir);
    ASSERT_EQ(chmod(Native(dir).c_str(), c.folder), 0);
    const mode_t old = umask(c.umask);
    {
      TextWriter w(FolderFile{std::make_shared<const Folder>(DosPath("D:\\" + dir)), "NEW.ID"},
                   c.kind);
      w.WriteLine("PW=SECRET");
      w.Close();
    }
    umask(old);
    struct stat st {};
    ASSERT_EQ(stat(Native(dir + "/NEW.ID").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.file);
  }
}

// The temporary file: a name nobody can plant or guess (a planted file or link of the name
// drawn is passed over, untouched), mode 0600 while it is written, its final mode set after
// the last write and before the sync that makes it durable.
TEST_F(Saving, TheTemporaryFileIsUnpredictablePrivateAndDurableOnlyWhenFinal) {
  class Watch : public FaultHost {
   public:
    ssize_t GetRandom(void* buf, size_t count, unsigned) override {
      std::memset(buf, draws++ == 0 ? 0 : 0x5a, count);  // the first draw is planted below
      return ssize_t(count);
    }
    ssize_t Write(int fd, const void* buf, size_t count) override {
      struct stat st {};
      if (fstat(fd, &st) == 0) writtenMode = st.st_mode & 07777;
      order += "w";
      return FaultHost::Write(fd, buf, count);
    }
    int Fchmod(int fd, mode_t mode) override {
      order += "m";
      return FaultHost::Fchmod(fd, mode);
    }
    int Fsync(int fd) override {
      struct stat st {};
      if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) order += "s";
      return FaultHost::Fsync(fd);
    }
    int draws = 0;
    mode_t writtenMode = 0;
    std::string order;
  } host;
  MakeDir("IDS");
  MakeFile("IDS/A.ID", "OLD\r\n");
  ASSERT_EQ(chmod(Native("IDS/A.ID").c_str(), 0640), 0);
  const std::string planted = ".zemadm-0000000000000000.tmp";
  ASSERT_EQ(symlink(Native("STATE").c_str(), Native("IDS/" + planted).c_str()), 0);
  {
    ScopedHost use(host);
    TextWriter w("D:\\IDS\\A.ID");
    w.WriteLine("NEW");
    w.Close();
  }
  EXPECT_EQ(host.draws, 2);
  EXPECT_EQ(host.writtenMode, 0600u);
  EXPECT_EQ(host.order, "wms");
  EXPECT_EQ(Contents("IDS/A.ID"), "NEW\r\n");
  EXPECT_EQ(Listing("IDS"), (V{planted, "A.ID"}));
  EXPECT_TRUE(std::filesystem::is_symlink(Native("IDS/" + planted)));
  struct stat st {};
  ASSERT_EQ(stat(Native("IDS/A.ID").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_TRUE(IsTemporaryName(".zemadm-5a5a5a5a5a5a5a5a.tmp"));
  EXPECT_FALSE(IsTemporaryName(".zemadm.lock"));
}

// A new file never replaces one that came meanwhile, also where the file system has no
// RENAME_NOREPLACE (EINVAL: a hard link takes its place); the one that came stays whole.
TEST_F(Saving, ANewFileNeverReplacesOneThatCameMeanwhile) {
  MakeDir("IDS");
  for (bool noreplace : {true, false}) {
    SCOPED_TRACE(noreplace);
    for (bool comes : {false, true}) {
      std::filesystem::remove(Native("IDS/NEW.ID"));
      FaultHost host;
      if (!noreplace) host.Fail(Call::Rename, EINVAL);
      if (comes) host.Before(Call::Rename, [this] { MakeFile("IDS/NEW.ID", "THEIRS\r\n"); });
      ScopedHost use(host);
      const FileStamp none{};
      TextWriter w("D:\\IDS\\NEW.ID");
      w.WriteLine("MINE");
      if (comes) {
        EXPECT_THROW(w.Close(&none), ChangedWhileSaving);
      } else {
        w.Close(&none);
      }
      EXPECT_EQ(Contents("IDS/NEW.ID"), comes ? "THEIRS\r\n" : "MINE\r\n");
      EXPECT_EQ(Listing("IDS"), V{"NEW.ID"}) << "no temporary file left";
      EXPECT_EQ(host.Uses(Call::Link), noreplace ? 0 : 1);
    }
  }
}

// Who may replace a file by rename, and who writes it in place. Another member of the file's
// group replaces it and becomes its owner where the mode gives the group what it gives the
// owner; root keeps owner, group and mode; a file whose group the saver is not in is written
// in place and keeps all three.
TEST_F(Saving, ReplacedByRenameOnlyWhereOwnerGroupAndModeStayRight) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make files of other users";
  const uid_t alice = 7001, bob = 7002;
  const gid_t group = 7000, other = 7009;
  struct Case {
    uid_t saver;
    uid_t owner;
    gid_t group;
    mode_t mode;
    bool renamed;  // else written in place
    uid_t newOwner;
  } cases[] = {
      {bob, alice, group, 0660, true, bob},    {bob, alice, group, 0664, true, bob},
      {bob, bob, group, 0640, true, bob},      {0, alice, group, 0640, true, alice},
      {bob, alice, other, 0666, false, alice}, {bob, alice, group, 0760, false, alice},
  };
  ASSERT_EQ(chmod(root_.c_str(), 0755), 0);
  MakeDir("IDS");
  ASSERT_EQ(chown(Native("IDS").c_str(), 0, group), 0);
  ASSERT_EQ(chmod(Native("IDS").c_str(), 02770), 0);
  MakeDir("BOB");  // bob's backup folder
  ASSERT_EQ(chown(Native("BOB").c_str(), bob, bob), 0);
  ASSERT_EQ(chmod(Native("BOB").c_str(), 0700), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.saver) + " over " + std::to_string(c.owner) + " mode " +
                 std::to_string(c.mode));
    MakeFile("IDS/A.ID", "OLD\r\n");
    ASSERT_EQ(chown(Native("IDS/A.ID").c_str(), c.owner, c.group), 0);
    ASSERT_EQ(chmod(Native("IDS/A.ID").c_str(), c.mode), 0);
    struct stat before {};
    ASSERT_EQ(stat(Native("IDS/A.ID").c_str(), &before), 0);
    const std::string state = Native("BOB");
    const int status = AsUser(c.saver, c.saver ? bob : 0, {group}, [&] {
      setenv("XDG_STATE_HOME", state.c_str(), 1);
      TextWriter w("D:\\IDS\\A.ID");
      w.WriteLine("NEW");
      w.Close();
      return 0;
    });
    ASSERT_EQ(status, 0);
    struct stat after {};
    ASSERT_EQ(stat(Native("IDS/A.ID").c_str(), &after), 0);
    EXPECT_EQ(Contents("IDS/A.ID"), "NEW\r\n");
    EXPECT_EQ(after.st_ino != before.st_ino, c.renamed);
    EXPECT_EQ(after.st_uid, c.newOwner);
    EXPECT_EQ(after.st_gid, c.group);
    EXPECT_EQ(after.st_mode & 07777, c.mode);
    EXPECT_EQ(Listing("IDS"), V{"A.ID"});
  }
}

// The backup folder must be the saver's own all the way down; where it is not (root run with
// another user's XDG_STATE_HOME, a group-writable folder, a link on the way) the home from the
// password database is used, and where that will not do either, the save is refused.
TEST_F(Saving, ABackupGoesOnlyIntoAFolderOfTheSaversOwn) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make folders of other users";
  const uid_t bob = 7002, eve = 7003;
  ASSERT_EQ(chmod(root_.c_str(), 0755), 0);
  MakeDir("IDS");
  ASSERT_EQ(chmod(Native("IDS").c_str(), 0777), 0);
  MakeDir("EVES");
  ASSERT_EQ(chown(Native("EVES").c_str(), eve, eve), 0);
  MakeDir("OPEN");
  ASSERT_EQ(chown(Native("OPEN").c_str(), bob, bob), 0);
  ASSERT_EQ(chmod(Native("OPEN").c_str(), 0777), 0);
  MakeDir("BOBS");
  ASSERT_EQ(chown(Native("BOBS").c_str(), bob, bob), 0);
  ASSERT_EQ(symlink(Native("EVES").c_str(), Native("BOBS/zemadm").c_str()), 0);
  ASSERT_EQ(lchown(Native("BOBS/zemadm").c_str(), bob, bob), 0);
  for (const char* state : {"EVES", "OPEN", "BOBS"}) {
    SCOPED_TRACE(state);
    MakeFile("IDS/A.ID", "OLD\r\n");
    ASSERT_EQ(link(Native("IDS/A.ID").c_str(), Native("IDS/B.ID").c_str()), 0);  // in place
    ASSERT_EQ(chmod(Native("IDS/A.ID").c_str(), 0666), 0);
    const std::string xdg = Native(state);
    std::string note;
    // Bob has no home in the password database: nothing else will do.
    const int status = AsUser(bob, bob, {}, [&] {
      setenv("XDG_STATE_HOME", xdg.c_str(), 1);
      try {
        TextWriter w("D:\\IDS\\A.ID");
        w.WriteLine("NEW");
        w.Close();
      } catch (const RunError& e) {
        const bool named = e.Note.find("no backup folder of your own: " + xdg) == 0;
        return e.Code == 5 && named ? 0 : 2;
      }
      return 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Contents("IDS/A.ID"), "OLD\r\n");
    EXPECT_EQ(Listing("EVES"), V{});
    std::filesystem::remove(Native("IDS/B.ID"));
  }
  EXPECT_EQ(Listing("OPEN"), V{});
}

TEST_F(TextFiles, NoFileIsMadeInPlaceOfAVanishedCurrentDirectory) {
  MakeDir("WORK");
  ChDir("D:\\WORK");
  ASSERT_EQ(IOResult(), 0);
  std::filesystem::remove(Native("WORK"));
  EXPECT_EQ(CodeOf([] { TextWriter(""); }), 3);
  EXPECT_EQ(CodeOf([] { TextWriter("A.ID"); }), 3);
  EXPECT_EQ(Listing(), V{});
}

TEST_F(TextFiles, ReadErrorIsRunError100) {
  MakeFile("A.ID", "X\r\n");
  TextReader reader("D:\\A.ID");
  FaultHost host;
  host.Fail(Call::Read, EIO);
  ScopedHost use(host);
  std::string line;
  EXPECT_EQ(CodeOf([&] { reader.ReadLine(line); }), 100);
}

TEST_F(TextFiles, OverLimitWriteFailsWithEfbigInsteadOfASignal) {
  MakeFile("BIG.DLD", "OLD\r\n");
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    IgnoreFileSizeSignal();
    struct rlimit lim {
      1000, 1000
    };
    setrlimit(RLIMIT_FSIZE, &lim);
    int code = CodeOf([] {
      TextWriter w("D:\\BIG.DLD");
      for (int i = 0; i < 100000; ++i) w.WriteLine("0123456789");
      w.Close();
    });
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 101);
  EXPECT_EQ(Contents("BIG.DLD"), "OLD\r\n");
  EXPECT_EQ(Listing(), V{"BIG.DLD"});
}
