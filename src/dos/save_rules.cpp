/*
 * Derives a new file's mode and whether a rename may replace an old one.
 */
#include "dos/save_rules.h"

#include <unistd.h>

#include "dos/credentials.h"

namespace dos {

mode_t NewFileModeIn(const struct stat& folder, NewFileMode mode) {
  const bool groupWrites = (folder.st_mode & S_IWGRP) != 0;
  if (mode == NewFileMode::Private) return groupWrites ? 0660 : 0600;
  // Reading the umask means setting it, hence the restore; 022 with a group-writable folder gives
  // 0664.
  const mode_t mask = umask(0);
  umask(mask);
  return (0666 & ~mask) | (groupWrites ? S_IRGRP | S_IWGRP : 0);
}

bool CanReplaceByRename(const FileStamp& old) {
  if (old.Links != 1) return false;
  if (geteuid() == 0) return true;
  if (!Credentials().InGroup(gid_t(old.Gid))) return false;
  if (old.Uid == geteuid()) return true;
  const mode_t m = old.Mode;
  // 0664 passes (6 equals 6); 0644 fails.
  return ((m >> 3) & 7) == ((m >> 6) & 7) && !(m & S_ISUID);
}

}  // namespace dos
