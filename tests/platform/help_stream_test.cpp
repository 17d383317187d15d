/*
 * Checks TDosStream, which reports trouble through Status and ErrorInfo, against real files in a
 * temporary directory. The fixture writes an eight-byte help.hlp before each test and removes the
 * directory afterwards. Tests open that file by native or DOS path, or ask for something that must
 * be refused. The last test routes calls through its own dos::Host, put in place by
 * dos::ScopedHost, to produce open and read failures on a healthy file.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "dos/host.h"
#include "platform/dos_stream.h"

namespace {

namespace fs = std::filesystem;

class DosStreamTest : public testing::Test {
 protected:
  // The process id in the directory name keeps test processes running at the same time from
  // deleting each other's files.
  void SetUp() override {
    dir_ = fs::path(testing::TempDir()) / ("zem_stream_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    // The ofstream is a temporary that closes at the end of this statement, so the bytes are in
    // the file before a test opens it.
    std::ofstream(dir_ / "help.hlp", std::ios::binary) << std::string("ABCDEFGH");
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST_F(DosStreamTest, ReadsSeeksAndFillsZerosPastTheEnd) {
  TDosStream s(Path("help.hlp"), stOpenRead);
  ASSERT_EQ(s.Status, stOk);
  EXPECT_EQ(s.GetSize(), 8);
  char buf[4];
  s.Seek(2);
  s.Read(buf, 3);
  EXPECT_EQ(std::string(buf, 3), "CDE");
  EXPECT_EQ(s.GetPos(), 5);
  // From position 5 of 8 a read of 4 is one byte too long, and the whole buffer must come back
  // zeroed, not three bytes of data and one zero.
  s.Read(buf, 4);  // only three bytes left
  EXPECT_EQ(s.Status, stReadError);
  EXPECT_EQ(std::string(buf, 4), std::string(4, '\0'));
  s.Seek(0);  // an error sticks until Reset
  s.Read(buf, 1);
  EXPECT_EQ(buf[0], '\0');
  s.Reset();
  s.Seek(0);
  s.Read(buf, 1);
  EXPECT_EQ(buf[0], 'A');
  s.Seek(-1);
  EXPECT_EQ(s.Status, stError);
}

// The path is a DOS path: drive C: is the native root, "\\" separates, case does not matter.
TEST_F(DosStreamTest, OpensByDosPath) {
  std::string dosPath = "C:" + Path("HELP.HLP");
  for (char& c : dosPath)
    if (c == '/') c = '\\';
  TDosStream s(dosPath, stOpenRead);
  ASSERT_EQ(s.Status, stOk) << dosPath;
  EXPECT_EQ(s.GetSize(), 8);
}

TEST_F(DosStreamTest, OpenFailuresGiveInitErrorWithDosCode) {
  fs::create_directories(dir_ / "sub");
  // info is the DOS error code: 2 file not found, 3 path not found, 5 access denied.
  const struct {
    const char* name;
    std::string path;
    uint16_t mode;
    int info;
  } cases[] = {{"missing file", Path("none.hlp"), stOpenRead, 2},
               {"missing directory", Path("nodir/help.hlp"), stOpenRead, 3},
               {"a directory", Path("sub"), stOpenRead, 5},
               {"write mode refused", Path("help.hlp"), stOpenWrite, 5},
               {"create refused", Path("new.hlp"), stCreate, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TDosStream s(c.path, c.mode);
    EXPECT_EQ(s.Status, stInitError);
    EXPECT_EQ(s.ErrorInfo, c.info);
    // Starts non-zero, so the check below proves that Read clears the buffer even on a stream that
    // failed to open.
    char b = 'x';
    s.Read(&b, 1);
    EXPECT_EQ(b, '\0');
  }
  EXPECT_FALSE(fs::exists(dir_ / "new.hlp"));
}

// Only regular files open: a fifo must not wait for a writer, a device or socket is no help file.
TEST_F(DosStreamTest, FifoDeviceAndSocketGiveInitErrorAtOnce) {
  ASSERT_EQ(mkfifo(Path("fifo.hlp").c_str(), 0600), 0);
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string sockPath = Path("sock.hlp");
  // Strictly less leaves room for the terminating zero that strcpy writes; a long temporary path
  // stops the test here.
  ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
  std::strcpy(addr.sun_path, sockPath.c_str());
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(listen(sock, 1), 0);
  for (const std::string& path : {Path("fifo.hlp"), std::string("/dev/zero"), sockPath}) {
    SCOPED_TRACE(path);
    TDosStream s(path, stOpenRead);
    EXPECT_EQ(s.Status, stInitError);
    EXPECT_NE(s.ErrorInfo, 0);
    EXPECT_EQ(s.GetSize(), 0);
  }
  close(sock);
}

// Opened and read through the DOS services' host, so their faults reach it.
class FailingHost : public dos::Host {
 public:
  explicit FailingHost(bool failOpen) : failOpen_(failOpen) {}
  int Open(const char* path, int flags, mode_t mode) override {
    opened++;
    if (failOpen_) {
      errno = EACCES;
      return -1;
    }
    return Host::Open(path, flags, mode);
  }
  ssize_t Read(int, void*, size_t) override {
    errno = EIO;
    return -1;
  }
  int Close(int fd) override {
    closed++;
    return Host::Close(fd);
  }
  int opened = 0;
  int closed = 0;

 private:
  bool failOpen_;
};

TEST_F(DosStreamTest, HostFaultsGiveInitError) {
  {
    FailingHost host(true);
    // Locals are destroyed in reverse order, so the stream goes before use, and use before the
    // host it refers to.
    dos::ScopedHost use(host);
    TDosStream s(Path("help.hlp"), stOpenRead);
    EXPECT_EQ(s.Status, stInitError);
    EXPECT_EQ(s.ErrorInfo, 5);
    EXPECT_EQ(host.opened, 1);
  }
  {
    FailingHost host(false);
    dos::ScopedHost use(host);
    // The test makes no read of its own, so stInitError here shows that the constructor already
    // reads the file.
    TDosStream s(Path("help.hlp"), stOpenRead);
    EXPECT_EQ(s.Status, stInitError);
    EXPECT_NE(s.ErrorInfo, 0);
    EXPECT_EQ(s.GetSize(), 0);
    EXPECT_EQ(host.closed, 1);  // the descriptor is not left open
  }
}

}  // namespace
