#include "dos/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "dos/host.h"

namespace dos {

std::string NativeDirectoryOf(const std::string& native) {
  const size_t slash = native.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : native.substr(0, slash);
}

bool WriteAll(int fd, std::string_view bytes) {
  Host& host = CurrentHost();
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = host.Write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

AtomicFile::~AtomicFile() {
  Discard();
}

bool AtomicFile::Create(const std::string& target, mode_t mode) {
  Discard();
  target_ = target;
  const std::string dir = NativeDirectoryOf(target);
  // Hidden, and unique to this process and this file, so two saves never share one.
  static unsigned counter = 0;
  for (int attempt = 0; fd_ < 0; ++attempt) {
    temp_ = dir + (dir == "/" ? "" : "/") + ".zemadm-" + std::to_string(getpid()) + "-" +
            std::to_string(++counter) + ".tmp";
    fd_ = CurrentHost().Open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd_ < 0 && (errno != EEXIST || attempt == 100)) {
      temp_.clear();
      return false;
    }
  }
  return true;
}

bool AtomicFile::Write(std::string_view bytes) {
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  return WriteAll(fd_, bytes);
}

bool AtomicFile::Commit() {
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  Host& host = CurrentHost();
  if (host.Fsync(fd_) != 0) {
    Discard();
    return false;
  }
  const int fd = fd_;
  fd_ = -1;
  // A file that will not close may not hold what was written.
  if (host.Close(fd) != 0 || host.Rename(temp_.c_str(), target_.c_str()) != 0) {
    Discard();
    return false;
  }
  temp_.clear();
  const int dfd =
      host.Open(NativeDirectoryOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (dfd >= 0) {
    host.Fsync(dfd);
    host.Close(dfd);
  }
  return true;
}

void AtomicFile::Discard() {
  const int saved = errno;
  Host& host = CurrentHost();
  if (fd_ >= 0) host.Close(fd_);
  fd_ = -1;
  if (!temp_.empty()) host.Unlink(temp_.c_str());
  temp_.clear();
  errno = saved;
}

bool ReplaceFile(const std::string& path, std::string_view bytes, mode_t mode) {
  AtomicFile file;
  return file.Create(path, mode) && CurrentHost().Fchmod(file.Fd(), mode) == 0 &&
         file.Write(bytes) && file.Commit();
}

}  // namespace dos
