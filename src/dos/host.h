// The operating-system calls of the DOS services. Everything in dos/ reaches the file system
// through the current Host, so a test can make one call fail (a full disk, a directory we
// may not write in) even when it runs as root.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>

namespace dos {

// Each call behaves as its POSIX namesake: -1 (or nullptr) with errno set on failure.
class Host {
 public:
  virtual ~Host() = default;
  virtual int Open(const char* path, int flags, mode_t mode);
  virtual ssize_t Read(int fd, void* buf, size_t count);
  virtual ssize_t Write(int fd, const void* buf, size_t count);
  virtual int Fsync(int fd);
  // syncfs: every file of the file system `fd` lies on, at once.
  virtual int SyncFs(int fd);
  virtual int Close(int fd);
  virtual int Fstat(int fd, struct stat* st);
  virtual int Fchmod(int fd, mode_t mode);
  virtual int Fchown(int fd, uid_t uid, gid_t gid);
  virtual int Ftruncate(int fd, off_t length);
  virtual int Stat(const char* path, struct stat* st);
  virtual int Access(const char* path, int mode);
  // fstatat following symbolic links.
  virtual int StatAt(int dirFd, const char* name, struct stat* st);
  // fstatat with its flags (AT_SYMLINK_NOFOLLOW).
  virtual int FstatAt(int dirFd, const char* name, struct stat* st, int flags);
  virtual int OpenAt(int dirFd, const char* name, int flags, mode_t mode);
  // openat2 with struct open_how's three fields; ENOSYS where the kernel lacks it.
  virtual int OpenAt2(int dirFd, const char* name, uint64_t flags, uint64_t mode, uint64_t resolve);
  virtual int RenameAt2(int fromDir, const char* from, int toDir, const char* to, unsigned flags);
  virtual int LinkAt(int fromDir, const char* from, int toDir, const char* to, int flags);
  virtual int UnlinkAt(int dirFd, const char* name, int flags);
  virtual int MkdirAt(int dirFd, const char* name, mode_t mode);
  virtual ssize_t ReadLinkAt(int dirFd, const char* name, char* buf, size_t size);
  virtual ssize_t Pread(int fd, void* buf, size_t count, off_t offset);
  virtual ssize_t Pwrite(int fd, const void* buf, size_t count, off_t offset);
  virtual int Flock(int fd, int operation);
  virtual ssize_t GetRandom(void* buf, size_t count, unsigned flags);
  virtual int Unlink(const char* path);
  virtual DIR* OpenDir(const char* path);
  virtual struct dirent* ReadDir(DIR* dir);
  virtual int CloseDir(DIR* dir);
  // The directory `name` in `dirFd` (links not followed), read through a descriptor of its own.
  virtual DIR* OpenDirAt(int dirFd, const char* name);
  virtual ssize_t ReadLink(const char* path, char* buf, size_t size);
  virtual char* GetCwd(char* buf, size_t size);
};

Host& CurrentHost();

// Makes `host` the current Host until the guard goes out of scope (tests).
class ScopedHost {
 public:
  explicit ScopedHost(Host& host);
  ~ScopedHost();
  ScopedHost(const ScopedHost&) = delete;
  ScopedHost& operator=(const ScopedHost&) = delete;

 private:
  Host* previous_;
};

}  // namespace dos
