// What tells whether a file changed since it was read, and what to ask before saving over it.
#pragma once

#include <sys/stat.h>

#include <cstdint>

namespace dos {

// Which file it is, its size and its time stamp; Exists is false where there is no file. Mode,
// owner and links are told beside: a chmod alone does not make the file another.
struct FileStamp {
  bool Exists = false;
  uint64_t Device = 0;
  uint64_t Inode = 0;
  int64_t Size = 0;
  int64_t ModifiedNs = 0;
  uint32_t Mode = 0;
  // Beside as well: who may replace it, and whether a rename can stand for it.
  uint32_t Uid = 0, Gid = 0;
  uint64_t Links = 0;
  bool operator==(const FileStamp& o) const {
    return Exists == o.Exists && Device == o.Device && Inode == o.Inode && Size == o.Size &&
           ModifiedNs == o.ModifiedNs;
  }
  bool SameFile(const FileStamp& o) const {
    return Exists && o.Exists && Device == o.Device && Inode == o.Inode;
  }
};

FileStamp StampFromStat(const struct stat& st);

// What must be asked before saving over the file a save goes to, whose stamp is `now` (taken
// at any moment: before the first prompt, or right before writing). `read` is the stamp of
// the file the saver read, or nullptr when it read none; `savesRead` says that the save goes
// back into that very file. Changed: the file read is no longer as it was read (another file
// in its place, a replacement by rename included, or none at all); Replace: a file the saver
// did not read is there.
enum class SaveQuestion { None, Replace, Changed };
SaveQuestion QuestionBeforeSaving(const FileStamp& now, const FileStamp* read, bool savesRead);

}  // namespace dos
