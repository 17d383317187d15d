/*
 * Reads the process's effective ids and supplementary groups once, then judges write access from a
 * file's owner, group and mode.
 */
#include "dos/credentials.h"

#include <unistd.h>

#include <algorithm>

namespace dos {

Credentials::Credentials() : uid_(geteuid()), gid_(getegid()) {
  int n = getgroups(0, nullptr);
  if (n > 0) {
    groups_.resize(size_t(n));
    n = getgroups(n, groups_.data());
    groups_.resize(n > 0 ? size_t(n) : 0);
  }
}

bool Credentials::InGroup(gid_t gid) const {
  return gid == gid_ || std::find(groups_.begin(), groups_.end(), gid) != groups_.end();
}

bool Credentials::MayWrite(const struct stat& st) const {
  if (uid_ == 0) return true;
  // The first class that matches decides alone: under mode 0464 the owner is refused, although the
  // group may write.
  if (st.st_uid == uid_) return st.st_mode & S_IWUSR;
  if (InGroup(st.st_gid)) return st.st_mode & S_IWGRP;
  return st.st_mode & S_IWOTH;
}

}  // namespace dos
