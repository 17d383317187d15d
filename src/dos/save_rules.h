// The rules a save follows for the file it writes, shared by the single save (text_file.h)
// and the batch (batch_replace.h).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include "dos/file_stamp.h"

namespace dos {

// How a new file is made readable. Shared: as the umask says, writable by the folder's group
// where the folder is (DLOAD files). Private: never by others, whatever the umask (ID files
// hold passwords): 0660 where the folder is group-writable, else 0600.
enum class NewFileMode { Shared, Private };

// The mode of a new file in the folder `folder` describes.
mode_t NewFileModeIn(const struct stat& folder, NewFileMode mode);

// Whether a new file of this saver can stand for `old`: one link, its group and mode kept,
// and, where the saver becomes the owner, a mode that gives the group what it gives the owner
// (so that the old owner, in that group, keeps what it had). Root keeps the old owner.
bool CanReplaceByRename(const FileStamp& old);

}  // namespace dos
