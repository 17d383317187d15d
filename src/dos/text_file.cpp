#include "dos/text_file.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "dos/atomic_file.h"
#include "dos/backup.h"
#include "dos/credentials.h"
#include "dos/host.h"
#include "dos/paths.h"
#include "dos/quit_hold.h"
#include "dos/run_error.h"
#include "dos/save_rules.h"

namespace dos {
namespace {

constexpr char kCtrlZ = 26;
constexpr size_t kBufferSize = size_t{64} * 1024;

}  // namespace

bool LineSplitter::Feed(std::string_view data, size_t& pos, std::string& line) {
  while (pos < data.size() && !ended_) {
    if (skipLf_) {
      skipLf_ = false;
      if (data[pos] == '\n') {
        ++pos;
        continue;
      }
    }
    // A run of plain characters is taken at once.
    size_t end = pos;
    while (end < data.size() && data[end] != '\r' && data[end] != '\n' && data[end] != kCtrlZ)
      ++end;
    if (end > pos) {
      started_ = true;
      const size_t room = kMaxLineLength - current_.size();
      size_t n = end - pos;
      if (n > room) {
        cut_ = true;
        n = room;
      }
      current_.append(data.data() + pos, n);
      pos = end;
      if (pos == data.size()) break;
    }
    const char c = data[pos++];
    if (c == kCtrlZ) {
      ended_ = true;
      break;
    }
    skipLf_ = c == '\r';
    EndLine(line);
    return true;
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
  // Copied, not moved: both buffers keep their room for the next line.
  line.assign(current_);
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

FileStamp StampOf(const DosPath& path) {
  int err = 0;
  auto r = ResolveDosPath(path, true, &err);
  struct stat st {};
  if (!r || !r->Exists || CurrentHost().Stat(r->Native.c_str(), &st) != 0) return FileStamp{};
  return StampFromStat(st);
}

TextReader::TextReader(const DosPath& path) : where_(path) {
  int err = 0;
  auto r = ResolveDosPath(path, false, &err);
  if (!r) throw RunError(err, path);
  if (r->TrailingSeparator && !r->IsDirectory) throw RunError(3, path);
  if (r->IsDirectory) throw RunError(path.Text().empty() ? 2 : 5, path);
  // A device, fifo or socket is no text file of ours; a socket would not even open.
  if (!r->IsRegular) throw RunError(5, path);
  Host& host = CurrentHost();
  // Without O_NONBLOCK a fifo put in its place meanwhile would hold the program.
  const int fd = host.Open(r->Native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
  if (fd < 0) throw RunError(DosCodeFromErrno(errno, IoStep::OpenFile), path);
  where_ = HostPathOf(*r);
  Opened(fd);
}

TextReader::TextReader(const FolderFile& file) : file_(file) {
  const int fd = file.In->OpenBeneath(file.Name, O_RDONLY | O_NONBLOCK);
  if (fd < 0) {
    const int err = errno;
    const int path = OpenPath(file);  // throws for a link not followed
    if (path >= 0) CurrentHost().Close(path);
    throw RunError(DosCodeFromErrno(err, IoStep::OpenFile), file.Path());
  }
  Opened(fd);
}

const DosPath& TextReader::Opened() const {
  // Made when asked: reading 100,000 files needs no path of each.
  if (file_ && where_.empty()) where_ = file_->Path();
  return where_;
}

void TextReader::Opened(int fd) {
  fd_ = fd;
  struct stat st {};
  if (CurrentHost().Fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    Close();
    throw RunError(5, Opened());
  }
  stamp_ = StampFromStat(st);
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
    if (splitter_.Feed(std::string_view(buf_.get(), length_), pos_, line)) return true;
    if (eof_ || splitter_.Ended()) return splitter_.Finish(line);
    // The size the file had when opened, and one byte more: a definition file comes in one
    // read, its end told by that read falling short, as a regular file's does.
    const uint64_t size = uint64_t(std::max<int64_t>(stamp_.Size, 0));
    const size_t want =
        read_ < size ? size_t(std::min<uint64_t>(kBufferSize, size - read_ + 1)) : kBufferSize;
    if (capacity_ < want) {
      buf_ = std::make_unique<char[]>(want);
      capacity_ = want;
    }
    ssize_t n;
    do {
      n = CurrentHost().Read(fd_, buf_.get(), capacity_);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
      const int code = DosCodeFromErrno(errno, IoStep::Read);
      length_ = 0;
      throw RunError(code, Opened());
    }
    length_ = size_t(n);
    read_ += length_;
    pos_ = 0;
    if (keep_) keep_->append(buf_.get(), length_);
    if (length_ < capacity_) eof_ = true;
  }
}

namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool CanReplace(const struct stat& old) {
  return CanReplaceByRename(StampFromStat(old));
}

// A directory a descriptor stands for, and whether the caller closes it.
struct Directory {
  int Fd = -1;
  bool Owned = false;
  std::string Name;  // the file's name in it
  ~Directory() {
    if (Owned && Fd >= 0) CurrentHost().Close(Fd);
  }
};

std::string FdPath(int fd) {
  char buf[PATH_MAX];
  const ssize_t n =
      CurrentHost().ReadLink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buf, sizeof buf);
  return n > 0 && size_t(n) < sizeof buf ? std::string(buf, size_t(n)) : std::string();
}

// Where the file `pathFd` (opened beneath the folder as `file`) really lies: the folder itself
// for a file of its own, else, for a link inside that leads to a file elsewhere beneath, that
// file's directory, opened beneath the folder with no link on the way. False where it cannot
// be found for sure.
bool RealPlace(const FolderFile& file, int pathFd, const struct stat& st, Directory& dir) {
  Host& host = CurrentHost();
  struct stat entry {};
  if (host.FstatAt(file.In->Fd(), file.Name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
      SameFile(entry, st)) {
    dir.Fd = file.In->Fd();
    dir.Name = file.Name;
    return true;
  }
  const std::string real = FdPath(pathFd), base = FdPath(file.In->Fd());
  if (real.empty() || base.empty() || real.compare(0, base.size() + 1, base + "/") != 0)
    return false;
  const std::string rel = real.substr(base.size() + 1);
  const size_t slash = rel.rfind('/');
  dir.Name = rel.substr(slash == std::string::npos ? 0 : slash + 1);
  if (slash == std::string::npos) {
    dir.Fd = file.In->Fd();
  } else {
    dir.Fd =
        host.OpenAt2(file.In->Fd(), rel.substr(0, slash).c_str(),
                     O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0, RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS);
    dir.Owned = true;
  }
  return dir.Fd >= 0 && host.FstatAt(dir.Fd, dir.Name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
         SameFile(entry, st);
}

// The whole file `fd`, from its start; false with errno set.
bool ReadWhole(int fd, std::string& bytes) {
  Host& host = CurrentHost();
  bytes.clear();
  char buf[kBufferSize];
  for (;;) {
    const ssize_t n = host.Pread(fd, buf, sizeof buf, off_t(bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    bytes.append(buf, size_t(n));
  }
}

// Writes `bytes` as the whole of `fd`, durably.
bool Overwrite(int fd, std::string_view bytes) {
  Host& host = CurrentHost();
  return WriteAll(fd, bytes, 0) && host.Ftruncate(fd, off_t(bytes.size())) == 0 &&
         host.Fsync(fd) == 0;
}

}  // namespace

TextWriter::TextWriter(const DosPath& path) : path_(path) {
  int err = 0;
  auto r = ResolveDosPath(path, true, &err);
  if (!r) throw RunError(err, path_);
  if (r->NativeComponents.empty() || r->TrailingSeparator) throw RunError(3, path_);
  if (r->IsDirectory) throw RunError(5, path_);
  std::vector<std::string> dir = r->NativeComponents;
  file_.Name = dir.back();
  dir.pop_back();
  file_.In = std::make_shared<Folder>(DosPath::OfHost(r->Drive, std::move(dir), true));
  Check();
}

TextWriter::TextWriter(FolderFile file, NewFileMode mode)
    : file_(std::move(file)), mode_(mode), path_(file_.Path()) {
  Check();
}

void TextWriter::Check() {
  const int fd = OpenPath(file_);
  if (fd >= 0) {
    struct stat st {};
    const bool regular = CurrentHost().Fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    CurrentHost().Close(fd);
    // Only a regular file is saved over: never a directory or a device node.
    if (!regular) throw RunError(5, path_);
  }
  open_ = true;
}

void TextWriter::WriteLine(std::string_view line) {
  if (!open_) throw RunError(103, path_);
  buf_.append(line);
  buf_.append("\r\n");
}

void TextWriter::Close(const FileStamp* expected) {
  if (!open_) throw RunError(103, path_);
  open_ = false;
  // Looked at afresh: the file may have changed since the writer was made.
  const int pathFd = OpenPath(file_);
  struct Closer {
    int Fd;
    ~Closer() {
      if (Fd >= 0) CurrentHost().Close(Fd);
    }
  } closer{pathFd};
  struct stat st {};
  if (pathFd >= 0 && CurrentHost().Fstat(pathFd, &st) != 0)
    throw RunError(DosCodeFromErrno(errno, IoStep::OpenFile), path_);
  const FileStamp now = pathFd >= 0 ? StampFromStat(st) : FileStamp{};
  if (expected && now != *expected) throw ChangedWhileSaving{};
  if (pathFd < 0) return SaveNew(file_.Name);
  if (!S_ISREG(st.st_mode)) throw RunError(5, path_);
  SaveOver(pathFd, st);
}

void TextWriter::SaveNew(const std::string& name) {
  Host& host = CurrentHost();
  const int dir = file_.In->Fd();
  AtomicFile file;
  if (!file.Create(dir, name))
    throw RunError(errno == ENOENT ? 3 : DosCodeFromErrno(errno, IoStep::OpenFile), path_);
  if (!file.Write(buf_)) throw RunError(DosCodeFromErrno(errno, IoStep::Write), path_);
  // The folder's group, and a mode the umask does not decide for a private file.
  struct stat folder {};
  if (host.Fstat(dir, &folder) != 0) throw RunError(DosCodeFromErrno(errno, IoStep::Write), path_);
  struct stat mine {};
  if (host.Fstat(file.Fd(), &mine) == 0 && mine.st_gid != folder.st_gid)
    host.Fchown(file.Fd(), uid_t(-1), folder.st_gid);
  host.Fchmod(file.Fd(), NewFileModeIn(folder, mode_));
  if (!file.Commit(true)) {
    // A file of that name came meanwhile: it is never replaced unasked.
    if (errno == EEXIST) throw ChangedWhileSaving{};
    throw RunError(errno == ENOENT ? 3 : DosCodeFromErrno(errno, IoStep::Write), path_);
  }
}

void TextWriter::SaveOver(int pathFd, const struct stat& old) {
  Host& host = CurrentHost();
  // A read-only file is refused as DOS refused it, although a rename would not need its
  // permission; the same open gives the descriptor a write in place goes through.
  int fd = file_.In->OpenBeneath(file_.Name, O_RDWR | O_NONBLOCK);
  if (fd < 0 && errno == EACCES) fd = file_.In->OpenBeneath(file_.Name, O_WRONLY | O_NONBLOCK);
  if (fd < 0) {
    const int err = errno;
    if (IsRefusedLink(err)) throw RefusedLink(path_, file_.In->RefusedLinkNote(file_.Name));
    throw RunError(DosCodeFromErrno(err, IoStep::OpenFile), path_);
  }
  struct stat st {};
  if (host.Fstat(fd, &st) != 0 || !SameFile(st, old)) {
    host.Close(fd);
    throw ChangedWhileSaving{};
  }
  if (CanReplace(old) && Replace(pathFd, old)) {
    host.Close(fd);
    return;
  }
  SaveInPlace(fd);
}

// Replaces the file by rename in its own directory; false where that cannot keep what the
// file was (a directory that takes no new file, a group or mode refused), nothing written.
bool TextWriter::Replace(int pathFd, const struct stat& old) {
  Host& host = CurrentHost();
  Directory dir;
  if (!RealPlace(file_, pathFd, old, dir)) return false;
  AtomicFile file;
  if (!file.Create(dir.Fd, dir.Name)) {
    if (errno == EACCES || errno == EPERM) return false;
    throw RunError(DosCodeFromErrno(errno, IoStep::OpenFile), path_);
  }
  if (!file.Write(buf_)) throw RunError(DosCodeFromErrno(errno, IoStep::Write), path_);
  // After the last write, before the sync: the old file's owner (root) or group, and mode.
  struct stat mine {};
  if (host.Fstat(file.Fd(), &mine) != 0) return false;
  const uid_t uid = geteuid() == 0 ? old.st_uid : uid_t(-1);
  const gid_t gid = mine.st_gid != old.st_gid ? old.st_gid : gid_t(-1);
  if ((uid != uid_t(-1) && uid != mine.st_uid) || gid != gid_t(-1)) {
    if (host.Fchown(file.Fd(), uid, gid) != 0) return false;
  }
  if (host.Fchmod(file.Fd(), old.st_mode & 07777) != 0) return false;
  if (file.Commit()) return true;
  // A sticky directory lets only the owner replace a file: written in place instead.
  if (errno == EPERM) return false;
  throw RunError(errno == ENOENT ? 3 : DosCodeFromErrno(errno, IoStep::Write), path_);
}

void TextWriter::SaveInPlace(int fd) {
  Host& host = CurrentHost();
  struct Closer {
    int Fd;
    ~Closer() { CurrentHost().Close(Fd); }
  } closer{fd};
  std::string old;
  if (!ReadWhole(fd, old))
    throw RunError(5, path_, "it cannot be read for the backup a write in place needs");
  std::string why;
  const std::string backup = MakeBackup(file_.Name, old, why);
  if (backup.empty()) throw RunError(DosCodeFromErrno(errno, IoStep::Write), path_, why);
  int failed = 0;
  bool restored = false;
  {
    QuitHold hold;
    if (!Overwrite(fd, buf_)) {
      failed = DosCodeFromErrno(errno, IoStep::Write);
      restored = Overwrite(fd, old);
    }
  }
  if (!failed || restored) host.Unlink(backup.c_str());
  if (restored) throw RunError(failed, path_, "nothing saved: the old contents are back");
  if (failed)
    throw RunError(failed, path_, "the file is torn: its old contents are kept in " + backup);
}

}  // namespace dos
