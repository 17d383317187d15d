/*
 * Forwards to the system's file calls through virtual methods, so that a derived Host can replace
 * one and leave the others real. CurrentHost chooses the object: the one `current` points to, or
 * the shared real one while that pointer is null. ScopedHost swaps the pointer and puts it back,
 * so a reference taken from CurrentHost earlier does not follow a later swap.
 */
#include "dos/host.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace dos {
namespace {

Host& RealHost() {
  // Built on the first call, so it is ready even if another file's static initialiser asks for it.
  static Host host;
  return host;
}

Host* current = nullptr;

}  // namespace

int Host::Open(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}
ssize_t Host::Read(int fd, void* buf, size_t count) {
  return ::read(fd, buf, count);
}
ssize_t Host::Write(int fd, const void* buf, size_t count) {
  return ::write(fd, buf, count);
}
int Host::Fsync(int fd) {
  return ::fsync(fd);
}

int Host::SyncFs(int fd) {
  return ::syncfs(fd);
}
int Host::Close(int fd) {
  return ::close(fd);
}
int Host::Fstat(int fd, struct stat* st) {
  return ::fstat(fd, st);
}
int Host::Fchmod(int fd, mode_t mode) {
  return ::fchmod(fd, mode);
}
int Host::Fchown(int fd, uid_t uid, gid_t gid) {
  return ::fchown(fd, uid, gid);
}
int Host::Ftruncate(int fd, off_t length) {
  return ::ftruncate(fd, length);
}
int Host::Stat(const char* path, struct stat* st) {
  return ::stat(path, st);
}
int Host::StatAt(int dirFd, const char* name, struct stat* st) {
  return ::fstatat(dirFd, name, st, 0);
}
int Host::FstatAt(int dirFd, const char* name, struct stat* st, int flags) {
  return ::fstatat(dirFd, name, st, flags);
}
int Host::OpenAt(int dirFd, const char* name, int flags, mode_t mode) {
  return ::openat(dirFd, name, flags, mode);
}
int Host::OpenAt2(int dirFd, const char* name, uint64_t flags, uint64_t mode, uint64_t resolve) {
#ifdef SYS_openat2
  // Zeroed first, because the kernel rejects non-zero bytes in fields it does not know; the size
  // passed below tells it which layout it gets.
  struct open_how how {};
  how.flags = flags;
  how.mode = mode;
  how.resolve = resolve;
  return int(::syscall(SYS_openat2, dirFd, name, &how, sizeof how));
#else
  (void)dirFd, (void)name, (void)flags, (void)mode, (void)resolve;
  // The same errno as a kernel without the call gives, so a caller needs only one fallback.
  errno = ENOSYS;
  return -1;
#endif
}
int Host::RenameAt2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
  return ::renameat2(fromDir, from, toDir, to, flags);
}
int Host::LinkAt(int fromDir, const char* from, int toDir, const char* to, int flags) {
  return ::linkat(fromDir, from, toDir, to, flags);
}
int Host::UnlinkAt(int dirFd, const char* name, int flags) {
  return ::unlinkat(dirFd, name, flags);
}
int Host::MkdirAt(int dirFd, const char* name, mode_t mode) {
  return ::mkdirat(dirFd, name, mode);
}
ssize_t Host::ReadLinkAt(int dirFd, const char* name, char* buf, size_t size) {
  return ::readlinkat(dirFd, name, buf, size);
}
ssize_t Host::Pread(int fd, void* buf, size_t count, off_t offset) {
  return ::pread(fd, buf, count, offset);
}
ssize_t Host::Pwrite(int fd, const void* buf, size_t count, off_t offset) {
  return ::pwrite(fd, buf, count, offset);
}
int Host::Flock(int fd, int operation) {
  return ::flock(fd, operation);
}
ssize_t Host::GetRandom(void* buf, size_t count, unsigned flags) {
  return ::getrandom(buf, count, flags);
}
int Host::Access(const char* path, int mode) {
  return ::access(path, mode);
}
int Host::Unlink(const char* path) {
  return ::unlink(path);
}
DIR* Host::OpenDir(const char* path) {
  return ::opendir(path);
}
struct dirent* Host::ReadDir(DIR* dir) {
  return ::readdir(dir);
}
DIR* Host::OpenDirAt(int dirFd, const char* name) {
  // Goes straight to the system, so overriding OpenAt or Close does not change this method.
  const int fd = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return nullptr;
  // On success the stream owns fd and closedir closes it; on failure fd is still ours to close.
  DIR* dir = ::fdopendir(fd);
  if (!dir) ::close(fd);
  return dir;
}
int Host::CloseDir(DIR* dir) {
  return ::closedir(dir);
}
ssize_t Host::ReadLink(const char* path, char* buf, size_t size) {
  return ::readlink(path, buf, size);
}
char* Host::GetCwd(char* buf, size_t size) {
  return ::getcwd(buf, size);
}

Host& CurrentHost() {
  return current ? *current : RealHost();
}

// Saves the old pointer before replacing it, so guards nest if they end in reverse order. Only the
// address is kept: `host` must outlive the guard.
ScopedHost::ScopedHost(Host& host) : previous_(current) {
  current = &host;
}
ScopedHost::~ScopedHost() {
  current = previous_;
}

}  // namespace dos
