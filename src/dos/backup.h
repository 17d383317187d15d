// Where a file written in place is copied first: a folder of the saver's own.
//
// $XDG_STATE_HOME/zemadm/backup (else $HOME/.local/state/zemadm/backup) is used only where that
// base folder and every folder down to the backup folder belong to the saver (or root) and
// are writable by nobody else; each is opened with O_DIRECTORY | O_NOFOLLOW, and what is
// missing below the base is made with mode 0700. Otherwise the same below the home the
// password database gives the saver. Root, run with another user's XDG_STATE_HOME (su
// without -), so never writes a backup into a folder that user chose.
#pragma once

#include <string>
#include <string_view>

#include "dos/file_stamp.h"
#include "dos/folder.h"

namespace dos {

struct BackupFolder {
  int Fd = -1;       // -1: none could be used
  std::string Path;  // native, for messages
  std::string Why;   // with Fd -1: what stood in the way of each place tried
};

// Opens the backup folder; the caller closes Fd.
BackupFolder OpenBackupFolder();

// Copies `bytes`, the old contents of the file `name`, into a new file of the backup folder
// (O_EXCL | O_NOFOLLOW, mode 0600) and syncs it. Its native path, or "" with `why` and errno
// set (EACCES where no folder of the saver's own could be used).
std::string MakeBackup(std::string_view name, std::string_view bytes, std::string& why);

// Takes the file `file` out of its folder, its contents copied into the backup folder first:
// the name goes (a link inside the folder goes itself; the file it leads to stays), and the
// folder is synced. With `expected`, throws ChangedWhileSaving, nothing done, where the file
// is no longer that one. Gives the backup's native path. Throws RunError where it cannot be
// read or removed, or where no backup folder of the saver's own can be used (error 5, saying
// why): the file then stays; RefusedLink for a link not followed.
std::string RemoveKeepingBackup(const FolderFile& file, const FileStamp* expected);

}  // namespace dos
