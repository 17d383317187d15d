// A Host that makes chosen calls fail, or does something just before them: a full disk, a
// directory we may not write in, a kernel without openat2, a link swapped in at the last moment.
#pragma once

#include <fcntl.h>

#include <cerrno>
#include <functional>
#include <map>

#include "dos/host.h"

class FaultHost : public dos::Host {
 public:
  enum class Call { Create, Write, Pwrite, Fsync, SyncFs, Rename, Read, OpenAt2, Link, Flock };

  // `call` fails with `err` from its use number `after` + 1 on, `times` times (-1: for good).
  FaultHost& Fail(Call call, int err, int after = 0, int times = -1) {
    faults_[call] = {err, after, times};
    return *this;
  }
  // `hook` runs right before the first use of `call`.
  FaultHost& Before(Call call, std::function<void()> hook) {
    hooks_[call] = std::move(hook);
    return *this;
  }
  int Uses(Call call) const {
    auto it = uses_.find(call);
    return it == uses_.end() ? 0 : it->second;
  }

  int Open(const char* path, int flags, mode_t mode) override {
    return Hit(Call::Create, flags & O_CREAT) ? -1 : Host::Open(path, flags, mode);
  }
  int OpenAt(int dir, const char* name, int flags, mode_t mode) override {
    return Hit(Call::Create, flags & O_CREAT) ? -1 : Host::OpenAt(dir, name, flags, mode);
  }
  int OpenAt2(int dir, const char* name, uint64_t flags, uint64_t mode, uint64_t resolve) override {
    if (Hit(Call::OpenAt2) || Hit(Call::Create, flags & O_CREAT)) return -1;
    return Host::OpenAt2(dir, name, flags, mode, resolve);
  }
  ssize_t Write(int fd, const void* buf, size_t count) override {
    return Hit(Call::Write) ? -1 : Host::Write(fd, buf, count);
  }
  // A write in place that fails gets half-way first: the file is really cut.
  ssize_t Pwrite(int fd, const void* buf, size_t count, off_t offset) override {
    if (!Hit(Call::Pwrite)) return Host::Pwrite(fd, buf, count, offset);
    const int err = errno;
    Host::Pwrite(fd, buf, count / 2, offset);
    errno = err;
    return -1;
  }
  int Fsync(int fd) override { return Hit(Call::Fsync) ? -1 : Host::Fsync(fd); }
  int SyncFs(int fd) override { return Hit(Call::SyncFs) ? -1 : Host::SyncFs(fd); }
  int RenameAt2(int fromDir, const char* from, int toDir, const char* to, unsigned f) override {
    return Hit(Call::Rename) ? -1 : Host::RenameAt2(fromDir, from, toDir, to, f);
  }
  int LinkAt(int fromDir, const char* from, int toDir, const char* to, int f) override {
    return Hit(Call::Link) ? -1 : Host::LinkAt(fromDir, from, toDir, to, f);
  }
  ssize_t Read(int fd, void* buf, size_t count) override {
    return Hit(Call::Read) ? -1 : Host::Read(fd, buf, count);
  }
  int Flock(int fd, int operation) override {
    return Hit(Call::Flock) ? -1 : Host::Flock(fd, operation);
  }

 private:
  struct Fault {
    int err, after, times;
  };
  // Counts a use of `call` (where `applies`); true, errno set, when it is to fail.
  bool Hit(Call call, bool applies = true) {
    if (!applies) return false;
    const int use = ++uses_[call];
    if (auto h = hooks_.find(call); h != hooks_.end()) {
      auto hook = std::move(h->second);
      hooks_.erase(h);
      hook();
    }
    auto f = faults_.find(call);
    if (f == faults_.end() || use <= f->second.after) return false;
    if (f->second.times == 0) return false;
    if (f->second.times > 0) --f->second.times;
    errno = f->second.err;
    return true;
  }
  std::map<Call, Fault> faults_;
  std::map<Call, std::function<void()>> hooks_;
  std::map<Call, int> uses_;
};
