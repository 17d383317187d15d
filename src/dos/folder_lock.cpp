#include "dos/folder_lock.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

#include "dos/cp437.h"
#include "dos/host.h"

namespace dos {
namespace {

constexpr const char* kLockName = ".zemadm.lock";
// Every record fills the same bytes, so that a shorter one never shows the tail of a longer
// one before it (the file is never truncated).
constexpr size_t kRecord = 256;
constexpr std::chrono::milliseconds kPoll{50};

std::chrono::milliseconds lockWait{10000};

std::string& Program() {
  static std::string program = "zemadm";
  return program;
}

std::string HostName() {
  char buf[256] = {};
  return gethostname(buf, sizeof buf - 1) == 0 ? std::string(buf) : std::string();
}

std::string UserName() {
  struct passwd* pw = getpwuid(geteuid());
  return pw && pw->pw_name ? std::string(pw->pw_name) : "uid " + std::to_string(geteuid());
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
    fields.push_back(line.substr(start, tab - start));
  fields.push_back(line.substr(start));
  return fields;
}

// "12:03" today, else "2024-03-04 12:03".
std::string Since(time_t when) {
  struct tm then {};
  struct tm now {};
  const time_t t = time(nullptr);
  localtime_r(&when, &then);
  localtime_r(&t, &now);
  char buf[32];
  const bool today = then.tm_year == now.tm_year && then.tm_yday == now.tm_yday;
  strftime(buf, sizeof buf, today ? "%H:%M" : "%Y-%m-%d %H:%M", &then);
  return buf;
}

// Text another user put in the file, before it reaches a terminal.
std::string Printable(std::string s) {
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  return s;
}

}  // namespace

std::chrono::milliseconds LockWait() {
  return lockWait;
}

void SetLockWait(std::chrono::milliseconds wait) {
  lockWait = wait;
}

void SetLockProgram(std::string program) {
  Program() = std::move(program);
}

FolderLock::FolderLock(const Folder& folder, bool makeFile)
    : folder_(folder), makeFile_(makeFile) {}

FolderLock::~FolderLock() {
  Release();
  Host& host = CurrentHost();
  if (file_ >= 0) host.Close(file_);
  if (dir_ >= 0) host.Close(dir_);
}

void FolderLock::Open() {
  opened_ = true;
  Host& host = CurrentHost();
  const int folder = folder_.Fd();
  const int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  if (!makeFile_) {
    // Locks and reads, writes nothing: the holder's record stays whoever wrote it last.
    file_ = host.OpenAt(folder, kLockName, O_RDONLY | flags, 0);
  } else {
    file_ = host.OpenAt(folder, kLockName, O_RDWR | O_CREAT | O_EXCL | flags, 0600);
  }
  writable_ = makeFile_ && file_ >= 0;
  if (writable_) {
    // Made here: the folder's group, and a mode the umask does not decide.
    struct stat dir {};
    struct stat mine {};
    if (host.Fstat(folder, &dir) == 0 && host.Fstat(file_, &mine) == 0) {
      if (mine.st_gid != dir.st_gid) host.Fchown(file_, uid_t(-1), dir.st_gid);
      host.Fchmod(file_, (dir.st_mode & S_IWGRP) ? 0660 : 0600);
    }
  } else if (makeFile_ && errno == EEXIST) {
    file_ = host.OpenAt(folder, kLockName, O_RDWR | flags, 0);
    writable_ = file_ >= 0;
    if (file_ < 0 && errno == EACCES) file_ = host.OpenAt(folder, kLockName, O_RDONLY | flags, 0);
  }
  struct stat st {};
  if (file_ >= 0 && (host.Fstat(file_, &st) != 0 || !S_ISREG(st.st_mode))) {
    // Something else put there (a fifo, a device): the folder alone is locked.
    host.Close(file_);
    file_ = -1;
  }
  if (file_ < 0) writable_ = false;
  dir_ = host.OpenAt(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
}

bool FolderLock::Take(std::chrono::milliseconds wait) {
  if (held_) return true;
  if (!opened_) Open();
  Host& host = CurrentHost();
  const auto until = std::chrono::steady_clock::now() + wait;
  // The file first, then the folder, always in this order: no two savers wait on each other.
  for (;;) {
    bool busy = false;
    if (file_ >= 0 && !fileHeld_) {
      if (host.Flock(file_, LOCK_EX | LOCK_NB) == 0)
        fileHeld_ = true;
      else if (errno == EWOULDBLOCK || errno == EINTR)
        busy = true;
    }
    if (!busy && dir_ >= 0) {
      if (host.Flock(dir_, LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EINTR))
        busy = true;
    }
    // A lock the file system does not keep (ENOLCK) stands in nobody's way.
    if (!busy) break;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(kPoll);
  }
  held_ = true;
  WriteHolder(true);
  return true;
}

void FolderLock::Release() {
  if (!held_) return;
  Host& host = CurrentHost();
  WriteHolder(false);
  if (dir_ >= 0) host.Flock(dir_, LOCK_UN);
  if (file_ >= 0) host.Flock(file_, LOCK_UN);
  fileHeld_ = false;
  held_ = false;
}

void FolderLock::WriteHolder(bool holding) {
  if (!writable_) return;
  std::string line;
  if (holding) {
    line = UserName() + "\t" + HostName() + "\t" + Program() + "\t" + std::to_string(getpid()) +
           "\t" + std::to_string(int64_t(time(nullptr)));
  }
  if (line.size() >= kRecord) line.resize(kRecord - 1);
  line.resize(kRecord - 1, ' ');
  line += '\n';
  CurrentHost().Pwrite(file_, line.data(), line.size(), 0);
}

std::string FolderLock::BusyText(const char* between) const {
  std::string text = Cp437ToUtf8(folder_.Shown()) + " is being saved" + between + "by ";
  Host& host = CurrentHost();
  // Read where this lock never opened the file (it was not taken).
  const int fd = file_ >= 0 ? file_
                            : host.OpenAt(folder_.Fd(), kLockName,
                                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
  char buf[kRecord];
  const ssize_t n = fd >= 0 ? host.Pread(fd, buf, sizeof buf, 0) : -1;
  if (fd >= 0 && fd != file_) host.Close(fd);
  if (n > 0) {
    std::string line(buf, size_t(n));
    line = line.substr(0, line.find('\n'));
    line.erase(line.find_last_not_of(' ') + 1);
    const std::vector<std::string> f = Fields(line);
    if (f.size() == 5 && !f[0].empty()) {
      text += Printable(f[0]);
      if (!f[1].empty() && f[1] != HostName()) text += " on " + Printable(f[1]);
      text += " (" + Printable(f[2]) + ", pid " + Printable(f[3]) + ")";
      char* end = nullptr;
      const long long when = std::strtoll(f[4].c_str(), &end, 10);
      if (end && *end == '\0' && !f[4].empty()) text += between + ("since " + Since(time_t(when)));
      return text;
    }
  }
  return text + "another program";
}

}  // namespace dos
