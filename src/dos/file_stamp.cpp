#include "dos/file_stamp.h"

namespace dos {

FileStamp StampFromStat(const struct stat& st) {
  FileStamp f;
  f.Exists = true;
  f.Device = uint64_t(st.st_dev);
  f.Inode = uint64_t(st.st_ino);
  f.Size = int64_t(st.st_size);
  f.ModifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  f.Mode = uint32_t(st.st_mode);
  f.Uid = uint32_t(st.st_uid);
  f.Gid = uint32_t(st.st_gid);
  f.Links = uint64_t(st.st_nlink);
  return f;
}

SaveQuestion QuestionBeforeSaving(const FileStamp& now, const FileStamp* read, bool savesRead) {
  // A rename gives the file read a new identity: the name, not the inode, says it is the file.
  if (read && read->Exists && (savesRead || now.SameFile(*read)))
    return now == *read ? SaveQuestion::None : SaveQuestion::Changed;
  return now.Exists ? SaveQuestion::Replace : SaveQuestion::None;
}

}  // namespace dos
