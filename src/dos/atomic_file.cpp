/*
 * Replaces a file in one step: the bytes go to a temporary file in the target's own directory,
 * which is then renamed over the target. An AtomicFile runs Create, Write, Commit; a failed
 * Commit, or destruction before it, removes the temporary and leaves the target alone. The
 * directory descriptor is borrowed and must stay open as long as the object. Failures are reported
 * as false with the reason in errno, which the cleanup preserves.
 */
#include "dos/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "dos/host.h"

namespace dos {
namespace {

constexpr std::string_view kTempStart = ".zemadm-";
constexpr std::string_view kTempEnd = ".tmp";

// ".zemadm-<16 hex digits>.tmp" from the kernel's random source.
bool TemporaryName(std::string& name) {
  unsigned char bytes[8];
  size_t got = 0;
  // The source may deliver fewer bytes than asked or be interrupted by a signal, so it is read
  // until all 8 are there.
  while (got < sizeof bytes) {
    const ssize_t n = CurrentHost().GetRandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += size_t(n);
  }
  char hex[sizeof bytes * 2 + 1];
  // Each call writes two digits and a terminator; the next overwrites that terminator, and the
  // last one takes the 17th byte.
  for (size_t i = 0; i < sizeof bytes; ++i) std::snprintf(hex + 2 * i, 3, "%02x", bytes[i]);
  name = std::string(kTempStart) + hex + std::string(kTempEnd);
  return true;
}

}  // namespace

int CreateTemporary(int dirFd, std::string& name) {
  Host& host = CurrentHost();
  int fd = -1;
  // A name taken already is someone else's file: another name, never that one.
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    if (!TemporaryName(name)) break;
    // O_EXCL makes the call fail with EEXIST rather than open an existing file. Mode 0600 keeps
    // the contents private until the caller sets another.
    fd = host.OpenAt(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  // An empty name tells Discard there is nothing to remove; the last name tried may belong to
  // another file.
  if (fd < 0) name.clear();
  return fd;
}

bool RenameInto(int dirFd, const std::string& temp, const std::string& target, bool noReplace) {
  Host& host = CurrentHost();
  // A rename never follows a link: a link put in the target's place is replaced, not written
  // through.
  if (host.RenameAt2(dirFd, temp.c_str(), dirFd, target.c_str(),
                     noReplace ? RENAME_NOREPLACE : 0) == 0)
    return true;
  // Only a refused flag leads to the fallback. Without noReplace, or on another error such as
  // EEXIST, the failure stands.
  if (!noReplace || errno != EINVAL) return false;
  // A file system without RENAME_NOREPLACE: a link fails the same way where the name is taken.
  if (host.LinkAt(dirFd, temp.c_str(), dirFd, target.c_str(), 0) != 0) return false;
  // After the link both names lead to the same file; dropping the temporary one completes the
  // move.
  host.UnlinkAt(dirFd, temp.c_str(), 0);
  return true;
}

std::string NativeDirectoryOf(const std::string& native) {
  const size_t slash = native.rfind('/');
  if (slash == std::string::npos) return ".";
  // "/a/b" gives "/a", "/b" gives "/", and a bare "b" gives ".".
  return slash == 0 ? "/" : native.substr(0, slash);
}

bool IsTemporaryName(std::string_view name) {
  // Strictly longer, so at least one character stands between the two ends; ".zemadm-.tmp" itself
  // does not count.
  return name.size() > kTempStart.size() + kTempEnd.size() &&
         name.substr(0, kTempStart.size()) == kTempStart &&
         name.substr(name.size() - kTempEnd.size()) == kTempEnd;
}

bool WriteAll(int fd, std::string_view bytes, std::optional<off_t> at) {
  Host& host = CurrentHost();
  size_t done = 0;
  while (done < bytes.size()) {
    const char* from = bytes.data() + done;
    const size_t left = bytes.size() - done;
    const ssize_t n =
        at ? host.Pwrite(fd, from, left, *at + off_t(done)) : host.Write(fd, from, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of nothing sets no errno, so one is supplied for the caller to report.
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

bool AtomicFile::Create(int dirFd, std::string target) {
  // A second Create on the same object first drops the temporary still pending.
  Discard();
  dir_ = dirFd;
  target_ = std::move(target);
  fd_ = CreateTemporary(dir_, temp_);
  return fd_ >= 0;
}

bool AtomicFile::Write(std::string_view bytes) {
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  return WriteAll(fd_, bytes);
}

bool AtomicFile::Commit(bool noReplace) {
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  Host& host = CurrentHost();
  // The data must reach the disk before the rename, or a crash could leave the target's name on
  // incomplete contents.
  if (host.Fsync(fd_) != 0) {
    Discard();
    return false;
  }
  const int fd = fd_;
  // Cleared before Close, so that Discard does not close the same descriptor again, even when
  // Close fails.
  fd_ = -1;
  // A file that will not close may not hold what was written.
  if (host.Close(fd) != 0) {
    Discard();
    return false;
  }
  if (!RenameInto(dir_, temp_, target_, noReplace)) {
    Discard();
    return false;
  }
  // The temporary name no longer exists; forgetting it keeps the destructor from unlinking it.
  temp_.clear();
  // Makes the rename itself durable. Its result is not used, as the target is already replaced.
  host.Fsync(dir_);
  return true;
}

void AtomicFile::Discard() {
  const int saved = errno;
  Host& host = CurrentHost();
  if (fd_ >= 0) host.Close(fd_);
  fd_ = -1;
  if (!temp_.empty()) host.UnlinkAt(dir_, temp_.c_str(), 0);
  temp_.clear();
  errno = saved;
}

bool ReplaceFile(const std::string& path, std::string_view bytes, mode_t mode) {
  Host& host = CurrentHost();
  const int dir = host.Open(NativeDirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (dir < 0) return false;
  const size_t slash = path.rfind('/');
  bool ok;
  {
    // The inner block destroys the file before `dir` is closed, because Discard unlinks through
    // that descriptor.
    AtomicFile file;
    // The mode is set before Commit, so the target never appears under its name with the
    // temporary's 0600.
    ok = file.Create(dir, slash == std::string::npos ? path : path.substr(slash + 1)) &&
         file.Write(bytes) && host.Fchmod(file.Fd(), mode) == 0 && file.Commit();
  }
  const int saved = errno;
  host.Close(dir);
  errno = saved;
  return ok;
}

}  // namespace dos
