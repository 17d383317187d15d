// Who the process is to the file system: its effective user and group and its supplementary
// groups, as they were when read.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <vector>

namespace dos {

class Credentials {
 public:
  // As they are now (a test's child may give up root: read them again after that).
  Credentials();

  uid_t Uid() const { return uid_; }
  gid_t Gid() const { return gid_; }
  // The effective group or one of the supplementary groups.
  bool InGroup(gid_t gid) const;
  // Whether the entry's mode alone lets us write it (root may write everything): asking
  // access() for every entry of a listing would cost a system call each.
  bool MayWrite(const struct stat& st) const;

 private:
  uid_t uid_;
  gid_t gid_;
  std::vector<gid_t> groups_;
};

}  // namespace dos
