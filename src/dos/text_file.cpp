#include "dos/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "dos/host.h"
#include "dos/paths.h"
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
      line = std::move(current_);
      current_.clear();
      started_ = false;
      return true;
    }
    started_ = true;
    if (current_.size() < MaxLineLength) current_ += c;
  }
  if (ended_) pos = data.size();
  return false;
}

bool LineSplitter::Finish(std::string& line) {
  if (!started_) return false;
  line = std::move(current_);
  current_.clear();
  started_ = false;
  return true;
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

TextReader::TextReader(const std::string& dosPath) : path_(dosPath) {
  int err = 0;
  auto r = ResolveDosPath(dosPath, false, &err);
  if (!r) throw RunError(err, dosPath);
  if (r->TrailingSeparator && !r->IsDirectory) throw RunError(3, dosPath);
  if (r->IsDirectory) throw RunError(dosPath.empty() ? 2 : 5, dosPath);
  Host& host = CurrentHost();
  // Without O_NONBLOCK a fifo would hold the program until a writer came.
  fd_ = host.Open(r->Native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
  if (fd_ < 0) throw RunError(DosCodeFromErrno(errno, IoStep::OpenFile), dosPath);
  struct stat st {};
  if (host.Fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    Close();
    throw RunError(5, dosPath);  // a device, fifo or socket is no text file of ours
  }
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

TextWriter::TextWriter(const std::string& dosPath) : path_(dosPath) {
  int err = 0;
  auto r = ResolveDosPath(dosPath, true, &err);
  if (!r) throw RunError(err, dosPath);
  if (r->NativeComponents.empty() || r->TrailingSeparator) throw RunError(3, dosPath);
  if (r->IsDirectory) throw RunError(5, dosPath);
  Host& host = CurrentHost();
  target_ = r->Native;
  // A symbolic link stays a link: the file it points to is the one replaced.
  if (r->Exists) {
    char real[PATH_MAX];
    if (host.RealPath(target_.c_str(), real)) target_ = real;
  }
  std::string dir = target_.substr(0, target_.rfind('/'));
  if (dir.empty()) dir = "/";

  struct stat old {};
  bool replacing = r->Exists && host.Stat(target_.c_str(), &old) == 0;
  // Only a regular file is replaced (never a device node), and a read-only one is refused as
  // DOS refused it, although the rename would not need its permission.
  if (replacing && (!S_ISREG(old.st_mode) || host.Access(target_.c_str(), W_OK) != 0)) {
    throw RunError(S_ISREG(old.st_mode) ? DosCodeFromErrno(errno, IoStep::OpenFile) : 5, dosPath);
  }
  static unsigned counter = 0;
  for (int attempt = 0; fd_ < 0; ++attempt) {
    temp_ = dir + (dir == "/" ? "" : "/") + ".zemadm-" + std::to_string(getpid()) + "-" +
            std::to_string(++counter) + ".tmp";
    // A new file gets 0644 less the umask; a replacement takes the old mode below.
    fd_ =
        host.Open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacing ? 0600 : 0644);
    if (fd_ < 0 && (errno != EEXIST || attempt == 100)) {
      int code = errno == ENOENT ? 3 : DosCodeFromErrno(errno, IoStep::OpenFile);
      temp_.clear();
      throw RunError(code, dosPath);
    }
  }
  open_ = true;
  // The new file takes the old one's mode and, where we may, its owner.
  if (replacing) {
    if (old.st_uid != geteuid() || old.st_gid != getegid()) {
      host.Fchown(fd_, old.st_uid, old.st_gid);
    }
    host.Fchmod(fd_, old.st_mode & 07777);
  }
}

TextWriter::~TextWriter() {
  Discard();
}

void TextWriter::Discard() {
  if (fd_ >= 0) CurrentHost().Close(fd_);
  fd_ = -1;
  if (!temp_.empty()) CurrentHost().Unlink(temp_.c_str());
  temp_.clear();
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
  if (buf_.size() >= kBufferSize) Flush();
}

void TextWriter::Flush() {
  size_t done = 0;
  Host& host = CurrentHost();
  while (done < buf_.size()) {
    ssize_t n = host.Write(fd_, buf_.data() + done, buf_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail(n < 0 ? DosCodeFromErrno(errno, IoStep::Write) : 101);
    done += size_t(n);
  }
  buf_.clear();
}

void TextWriter::Close() {
  if (!open_) throw RunError(103, path_);
  Flush();
  Host& host = CurrentHost();
  if (host.Fsync(fd_) != 0) Fail(DosCodeFromErrno(errno, IoStep::Write));
  int fd = fd_;
  fd_ = -1;
  if (host.Close(fd) != 0) Fail(DosCodeFromErrno(errno, IoStep::Write));
  if (host.Rename(temp_.c_str(), target_.c_str()) != 0) {
    Fail(errno == ENOENT ? 3 : DosCodeFromErrno(errno, IoStep::Write));  // the directory went
  }
  temp_.clear();
  open_ = false;
  // Make the rename itself durable; the data is already safe, so a failure here is not fatal.
  std::string dir = target_.substr(0, target_.rfind('/'));
  int dfd = host.Open(dir.empty() ? "/" : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (dfd >= 0) {
    host.Fsync(dfd);
    host.Close(dfd);
  }
}

}  // namespace dos
