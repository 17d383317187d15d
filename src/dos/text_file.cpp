#include "dos/text_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "dos/atomic_file.h"
#include "dos/host.h"
#include "dos/paths.h"
#include "dos/quit_hold.h"
#include "dos/run_error.h"

namespace dos {
namespace {

constexpr char kCtrlZ = 26;
constexpr size_t kBufferSize = size_t{64} * 1024;

}  // namespace

bool LineSplitter::Feed(std::string_view data, size_t& pos, std::string& line) {
  while (pos < data.size() && !ended_) {
    char c = data[pos++];
    if (skipLf_) {
      skipLf_ = false;
      if (c == '\n') continue;
    }
    if (c == kCtrlZ) {
      ended_ = true;
      break;
    }
    if (c == '\r' || c == '\n') {
      skipLf_ = c == '\r';
      EndLine(line);
      return true;
    }
    started_ = true;
    if (current_.size() < MaxLineLength) {
      current_ += c;
    } else {
      cut_ = true;
    }
  }
  if (ended_) pos = data.size();
  return false;
}

bool LineSplitter::Finish(std::string& line) {
  if (!started_) return false;
  EndLine(line);
  return true;
}

void LineSplitter::EndLine(std::string& line) {
  line = std::move(current_);
  current_.clear();
  started_ = false;
  lastCut_ = cut_;
  cut_ = false;
}

std::vector<std::string> SplitTextLines(std::string_view bytes) {
  std::vector<std::string> lines;
  LineSplitter splitter;
  size_t pos = 0;
  std::string line;
  while (splitter.Feed(bytes, pos, line)) lines.push_back(line);
  if (splitter.Finish(line)) lines.push_back(line);
  return lines;
}

namespace {

FileStamp StampFromStat(const struct stat& st) {
  FileStamp f;
  f.Exists = true;
  f.Device = uint64_t(st.st_dev);
  f.Inode = uint64_t(st.st_ino);
  f.Size = int64_t(st.st_size);
  f.ModifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return f;
}

}  // namespace

FileStamp StampOf(const DosPath& path) {
  int err = 0;
  auto r = ResolveDosPath(path, true, &err);
  struct stat st {};
  if (!r || !r->Exists || CurrentHost().Stat(r->Native.c_str(), &st) != 0) return FileStamp{};
  return StampFromStat(st);
}

SaveQuestion QuestionBeforeSaving(const FileStamp& now, const FileStamp* read, bool savesRead) {
  if (read && read->Exists && (now.SameFile(*read) || (savesRead && !now.Exists)))
    return now == *read ? SaveQuestion::None : SaveQuestion::Changed;
  return now.Exists ? SaveQuestion::Replace : SaveQuestion::None;
}

TextReader::TextReader(const DosPath& path) : path_(path.Text()) {
  int err = 0;
  auto r = ResolveDosPath(path, false, &err);
  if (!r) throw RunError(err, path_);
  if (r->TrailingSeparator && !r->IsDirectory) throw RunError(3, path_);
  if (r->IsDirectory) throw RunError(path_.empty() ? 2 : 5, path_);
  // A device, fifo or socket is no text file of ours; a socket would not even open.
  if (!r->IsRegular) throw RunError(5, path_);
  Host& host = CurrentHost();
  // Without O_NONBLOCK a fifo put in its place meanwhile would hold the program.
  fd_ = host.Open(r->Native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
  if (fd_ < 0) throw RunError(DosCodeFromErrno(errno, IoStep::OpenFile), path_);
  struct stat st {};
  if (host.Fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    Close();
    throw RunError(5, path_);
  }
  stamp_ = StampFromStat(st);
  opened_ = HostPathOf(*r);
}

TextReader::~TextReader() {
  Close();
}

void TextReader::Close() {
  if (fd_ >= 0) CurrentHost().Close(fd_);
  fd_ = -1;
  eof_ = true;
}

bool TextReader::ReadLine(std::string& line) {
  for (;;) {
    if (splitter_.Feed(buf_, pos_, line)) return true;
    if (eof_ || splitter_.Ended()) return splitter_.Finish(line);
    buf_.resize(kBufferSize);
    ssize_t n;
    do {
      n = CurrentHost().Read(fd_, buf_.data(), buf_.size());
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
      int code = DosCodeFromErrno(errno, IoStep::Read);
      buf_.clear();
      throw RunError(code, path_);
    }
    buf_.resize(size_t(n));
    pos_ = 0;
    if (n == 0) eof_ = true;
  }
}

namespace {

bool InGroup(gid_t gid) {
  if (gid == getegid()) return true;
  int n = getgroups(0, nullptr);
  if (n <= 0) return false;
  std::vector<gid_t> groups(size_t(n), 0);
  n = getgroups(n, groups.data());
  for (int k = 0; k < n; ++k)
    if (groups[size_t(k)] == gid) return true;
  return false;
}

std::string BaseName(const std::string& native) {
  return native.substr(native.rfind('/') + 1);
}

// Makes `dir` and its parents (mode 0700); false with errno set.
bool MakeDirectories(Host& host, const std::string& dir) {
  struct stat st {};
  if (host.Stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    errno = ENOTDIR;
    return false;
  }
  std::string parent = NativeDirectoryOf(dir);
  if (parent != dir && !MakeDirectories(host, parent)) return false;
  return host.Mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

// Copies the file `native` whole to a new file in the backup directory and syncs it; gives
// the backup's path, or "" with errno set.
std::string MakeBackup(Host& host, const std::string& native) {
  std::string dir = BackupDirectory();
  if (dir.empty()) {
    errno = ENOENT;
    return "";
  }
  if (!MakeDirectories(host, dir)) return "";
  int in = host.Open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
  if (in < 0) return "";
  char stamp[32];
  time_t now = time(nullptr);
  struct tm tm {};
  localtime_r(&now, &tm);
  strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string backup;
  int out = -1;
  for (int attempt = 0; out < 0 && attempt < 100; ++attempt) {
    backup = dir + "/" + BaseName(native) + "." + stamp + "-" + std::to_string(getpid()) +
             (attempt ? "-" + std::to_string(attempt) : "");
    out = host.Open(backup.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0 && errno != EEXIST) break;
  }
  bool ok = out >= 0;
  std::string buf(kBufferSize, '\0');
  while (ok) {
    ssize_t n = host.Read(in, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    ok = WriteAll(out, std::string_view(buf.data(), size_t(n)));
  }
  int saved = errno;
  ok = ok && host.Fsync(out) == 0;
  saved = ok ? saved : errno;
  host.Close(in);
  if (out >= 0) host.Close(out);
  if (!ok) {
    if (out >= 0) host.Unlink(backup.c_str());
    errno = saved;
    return "";
  }
  return backup;
}

}  // namespace

std::string BackupDirectory() {
  const char* state = getenv("XDG_STATE_HOME");
  if (state && state[0] == '/') return std::string(state) + "/zemadm/backup";
  const char* home = getenv("HOME");
  std::string h = home && home[0] == '/' ? home : "";
  if (h.empty()) {
    struct passwd* pw = getpwuid(geteuid());
    if (pw && pw->pw_dir && pw->pw_dir[0] == '/') h = pw->pw_dir;
  }
  return h.empty() ? "" : h + "/.local/state/zemadm/backup";
}

TextWriter::TextWriter(const DosPath& path) : path_(path.Text()) {
  int err = 0;
  auto r = ResolveDosPath(path, true, &err);
  if (!r) throw RunError(err, path_);
  if (r->NativeComponents.empty() || r->TrailingSeparator) throw RunError(3, path_);
  if (r->IsDirectory) throw RunError(5, path_);
  Host& host = CurrentHost();
  target_ = r->Native;
  // A symbolic link stays a link: the file it points to is the one saved.
  if (r->Exists) {
    char real[PATH_MAX];
    if (host.RealPath(target_.c_str(), real)) target_ = real;
  }
  const std::string dir = NativeDirectoryOf(target_);
  struct stat dirSt {};
  if (host.Stat(dir.c_str(), &dirSt) != 0) throw RunError(3, path_);

  struct stat old {};
  const bool replacing = r->Exists && host.Stat(target_.c_str(), &old) == 0;
  if (replacing) {
    // Only a regular file is saved over (never a device node), and a read-only one is refused
    // as DOS refused it, although a rename would not need its permission.
    if (!S_ISREG(old.st_mode)) throw RunError(5, path_);
    if (host.Access(target_.c_str(), W_OK) != 0)
      throw RunError(DosCodeFromErrno(errno, IoStep::OpenFile), path_);
    const bool root = geteuid() == 0;
    const bool keepsOwner = root || (old.st_uid == geteuid() && InGroup(old.st_gid));
    inPlace_ = old.st_nlink > 1 || !keepsOwner || host.Access(dir.c_str(), W_OK | X_OK) != 0;
  }
  if (inPlace_) {
    fd_ = host.Open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd_ < 0) throw RunError(DosCodeFromErrno(errno, IoStep::OpenFile), path_);
    open_ = true;
    return;
  }
  if (!new_.Create(target_, replacing ? 0600 : 0666))
    throw RunError(errno == ENOENT ? 3 : DosCodeFromErrno(errno, IoStep::OpenFile), path_);
  open_ = true;
  const int fd = new_.Fd();
  if (replacing) {
    // The new file takes the old one's owner, group and mode.
    if (old.st_uid != geteuid() || old.st_gid != getegid()) {
      host.Fchown(fd, old.st_uid, old.st_gid);
    }
    host.Fchmod(fd, old.st_mode & 07777);
  } else {
    // A new file belongs to its directory's group, writable by it where the directory is.
    struct stat mine {};
    if (dirSt.st_gid != getegid()) host.Fchown(fd, uid_t(-1), dirSt.st_gid);
    if ((dirSt.st_mode & S_IWGRP) && host.Fstat(fd, &mine) == 0)
      host.Fchmod(fd, (mine.st_mode & 07777) | S_IRGRP | S_IWGRP);
  }
}

TextWriter::~TextWriter() {
  Discard();
}

void TextWriter::Discard() {
  if (fd_ >= 0) CurrentHost().Close(fd_);
  fd_ = -1;
  new_.Discard();
  open_ = false;
}

void TextWriter::Fail(int code) {
  Discard();
  throw RunError(code, path_);
}

void TextWriter::WriteLine(std::string_view line) {
  if (!open_) throw RunError(103, path_);
  buf_.append(line);
  buf_.append("\r\n");
  if (!inPlace_ && buf_.size() >= kBufferSize) Flush();
}

void TextWriter::Flush() {
  if (!new_.Write(buf_)) Fail(DosCodeFromErrno(errno, IoStep::Write));
  buf_.clear();
}

void TextWriter::Close(const FileStamp* expected) {
  if (!open_) throw RunError(103, path_);
  if (expected && StampOf(NativeHostPath(target_, false)) != *expected) {
    Discard();
    throw ChangedWhileSaving{};
  }
  if (inPlace_) return SaveInPlace();
  Flush();
  // ENOENT: the directory went before the rename.
  if (!new_.Commit()) Fail(errno == ENOENT ? 3 : DosCodeFromErrno(errno, IoStep::Write));
  open_ = false;
}

void TextWriter::SaveInPlace() {
  Host& host = CurrentHost();
  const std::string backup = MakeBackup(host, target_);
  if (backup.empty()) {
    int code = DosCodeFromErrno(errno, IoStep::Write);
    Discard();
    throw RunError(code, path_, "no backup could be made in " + BackupDirectory());
  }
  int failed = 0;
  {
    QuitHold hold;
    if (!WriteAll(fd_, buf_) || host.Ftruncate(fd_, off_t(buf_.size())) != 0 ||
        host.Fsync(fd_) != 0) {
      failed = DosCodeFromErrno(errno, IoStep::Write);
    }
    int fd = fd_;
    fd_ = -1;
    if (host.Close(fd) != 0 && !failed) failed = DosCodeFromErrno(errno, IoStep::Write);
  }
  open_ = false;
  if (failed) throw RunError(failed, path_, "the old file is kept in " + backup);
  host.Unlink(backup.c_str());
}

}  // namespace dos
