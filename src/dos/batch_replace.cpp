#include "dos/batch_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "dos/atomic_file.h"
#include "dos/host.h"
#include "dos/run_error.h"
#include "dos/text_file.h"

namespace dos {

BatchReplace::BatchReplace(std::shared_ptr<const Folder> folder) : folder_(std::move(folder)) {}

BatchReplace::~BatchReplace() {
  Discard();
}

DosPath BatchReplace::PathOf(const std::string& name) const {
  return FolderFile{folder_, name}.Path();
}

std::optional<size_t> BatchReplace::Stage(const std::string& name, std::string_view bytes,
                                          const FileStamp& expected, NewFileMode mode) {
  Host& host = CurrentHost();
  const int dir = folder_->Fd();
  if (!statted_) {
    if (host.Fstat(dir, &folderStat_) != 0)
      throw RunError(DosCodeFromErrno(errno, IoStep::Write), folder_->Path());
    euid_ = geteuid();
    egid_ = getegid();
    statted_ = true;
  }
  if (expected.Exists) {
    // The entry itself must be that very file: a link inside the folder is saved alone, into
    // the file it leads to.
    struct stat entry {};
    if (!CanReplaceByRename(expected) ||
        host.FstatAt(dir, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(entry.st_mode) || uint64_t(entry.st_dev) != expected.Device ||
        uint64_t(entry.st_ino) != expected.Inode)
      return std::nullopt;
  }
  Staged s{name, "", expected};
  const int fd = CreateTemporary(dir, s.Temp);
  if (fd < 0) throw RunError(DosCodeFromErrno(errno, IoStep::OpenFile), PathOf(name));
  struct Closer {
    int Fd;
    ~Closer() {
      if (Fd >= 0) CurrentHost().Close(Fd);
    }
  } closer{fd};
  staged_.push_back(s);  // from here on its temporary file goes with the rest
  auto unstage = [&] {
    host.UnlinkAt(dir, s.Temp.c_str(), 0);
    staged_.pop_back();
  };
  if (!WriteAll(fd, bytes)) throw RunError(DosCodeFromErrno(errno, IoStep::Write), PathOf(name));
  // After the last write, before the sync: the owner (root keeps the old one), group and mode
  // the file is to have. The group a new file got is known without asking: the folder's where
  // it is set-group-ID, else the saver's.
  const gid_t made = (folderStat_.st_mode & S_ISGID) ? folderStat_.st_gid : egid_;
  uid_t uid = uid_t(-1);
  gid_t gid = gid_t(-1);
  mode_t final;
  if (expected.Exists) {
    if (euid_ == 0 && expected.Uid != euid_) uid = uid_t(expected.Uid);
    if (made != expected.Gid) gid = gid_t(expected.Gid);
    final = mode_t(expected.Mode & 07777);
  } else {
    if (made != folderStat_.st_gid) gid = folderStat_.st_gid;
    final = NewFileModeIn(folderStat_, mode);
  }
  const bool owned = (uid == uid_t(-1) && gid == gid_t(-1)) || host.Fchown(fd, uid, gid) == 0;
  // A replaced file whose owner, group or mode cannot be kept is saved alone, the way that
  // keeps them; a new one keeps the saver's group where it cannot take the folder's, as a
  // single save does.
  if (expected.Exists && !owned) {
    unstage();
    return std::nullopt;
  }
  if (host.Fchmod(fd, final) != 0) {
    if (!expected.Exists) throw RunError(DosCodeFromErrno(errno, IoStep::Write), PathOf(name));
    unstage();
    return std::nullopt;
  }
  // A file that will not close may not hold what was written.
  closer.Fd = -1;
  if (host.Close(fd) != 0) throw RunError(DosCodeFromErrno(errno, IoStep::Write), PathOf(name));
  return staged_.size() - 1;
}

void BatchReplace::Sync() {
  if (staged_.empty()) return;
  if (CurrentHost().SyncFs(folder_->Fd()) != 0)
    throw RunError(DosCodeFromErrno(errno, IoStep::Write), folder_->Path());
}

void BatchReplace::Install(size_t k) {
  Host& host = CurrentHost();
  Staged& s = staged_[k];
  const int dir = folder_->Fd();
  if (s.Expected.Exists) {
    struct stat entry {};
    if (host.FstatAt(dir, s.Name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(entry.st_mode) || StampFromStat(entry) != s.Expected)
      throw ChangedWhileSaving{};
  }
  if (!RenameInto(dir, s.Temp, s.Name, !s.Expected.Exists)) {
    // A file of that name came meanwhile: it is never replaced unasked.
    if (errno == EEXIST) throw ChangedWhileSaving{};
    throw RunError(DosCodeFromErrno(errno, IoStep::Write), PathOf(s.Name));
  }
  s.Installed = true;
}

void BatchReplace::Finish() {
  if (CurrentHost().Fsync(folder_->Fd()) != 0)
    throw RunError(DosCodeFromErrno(errno, IoStep::Write), folder_->Path());
}

void BatchReplace::Discard() {
  const int saved = errno;
  for (Staged& s : staged_) {
    if (!s.Installed && !s.Temp.empty()) CurrentHost().UnlinkAt(folder_->Fd(), s.Temp.c_str(), 0);
    s.Temp.clear();
  }
  errno = saved;
}

}  // namespace dos
