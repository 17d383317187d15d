#include "dos/host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace dos {
namespace {

Host& RealHost() {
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
int Host::Mkdir(const char* path, mode_t mode) {
  return ::mkdir(path, mode);
}
int Host::Stat(const char* path, struct stat* st) {
  return ::stat(path, st);
}
int Host::StatAt(int dirFd, const char* name, struct stat* st) {
  return ::fstatat(dirFd, name, st, 0);
}
int Host::Rename(const char* from, const char* to) {
  return std::rename(from, to);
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
int Host::CloseDir(DIR* dir) {
  return ::closedir(dir);
}
ssize_t Host::ReadLink(const char* path, char* buf, size_t size) {
  return ::readlink(path, buf, size);
}
char* Host::GetCwd(char* buf, size_t size) {
  return ::getcwd(buf, size);
}
char* Host::RealPath(const char* path, char* resolved) {
  return ::realpath(path, resolved);
}

Host& CurrentHost() {
  return current ? *current : RealHost();
}

ScopedHost::ScopedHost(Host& host) : previous_(current) {
  current = &host;
}
ScopedHost::~ScopedHost() {
  current = previous_;
}

}  // namespace dos
