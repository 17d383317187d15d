#include "dos/save_rules.h"

#include <unistd.h>

#include <vector>

namespace dos {

mode_t NewFileModeIn(const struct stat& folder, NewFileMode mode) {
  const bool groupWrites = (folder.st_mode & S_IWGRP) != 0;
  if (mode == NewFileMode::Private) return groupWrites ? 0660 : 0600;
  const mode_t mask = umask(0);
  umask(mask);
  return (0666 & ~mask) | (groupWrites ? S_IRGRP | S_IWGRP : 0);
}

bool InGroup(gid_t gid) {
  if (gid == getegid()) return true;
  int n = getgroups(0, nullptr);
  if (n <= 0) return false;
  std::vector<gid_t> groups(size_t(n), 0);
  n = getgroups(n, groups.data());
  for (int k = 0; k < n; ++k)
    if (groups[size_t(k)] == gid) return true;
  return false;
}

bool CanReplaceByRename(const FileStamp& old) {
  if (old.Links != 1) return false;
  if (geteuid() == 0) return true;
  if (!InGroup(gid_t(old.Gid))) return false;
  if (old.Uid == geteuid()) return true;
  const mode_t m = old.Mode;
  return ((m >> 3) & 7) == ((m >> 6) & 7) && !(m & S_ISUID);
}

}  // namespace dos
