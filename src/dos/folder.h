// A folder opened once, and the names inside it opened relative to it, never followed out of
// it.
//
// The folder itself may be a symbolic link (an installation may keep its files elsewhere): it
// is followed when the folder is opened. A name inside is resolved beneath the folder's
// descriptor: where the kernel has openat2, a link inside is followed only as far as it stays
// beneath the folder; where it has not (ENOSYS, or EPERM from a container's filter), no link
// is followed at all. A link that is not followed is refused (RefusedLink, run-time error 5).
// Every call goes through CurrentHost().
#pragma once

#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "dos/file_stamp.h"
#include "dos/paths.h"
#include "dos/run_error.h"

namespace dos {

// A name in a folder that is a symbolic link not followed: one that leads out of the folder,
// or to nothing, or any link where the kernel cannot keep it inside. Nothing is read or
// written through it.
struct RefusedLink : RunError {
  RefusedLink(std::string path, std::string note) : RunError(5, std::move(path), std::move(note)) {}
  RefusedLink(const DosPath& path, std::string note) : RunError(5, path, std::move(note)) {}
};

class Folder {
 public:
  // Opens the directory `path` names. Throws RunError: 3 where it is missing or no directory,
  // 5 where it may not be read.
  explicit Folder(const DosPath& path);
  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  int Fd() const { return fd_; }
  // The host path of the folder, its text ending in a backslash.
  const DosPath& Path() const { return path_; }
  // The native path it was opened by.
  const std::string& Native() const { return native_; }
  // Its last name as shown: "USERIDS".
  std::string Shown() const;

  // The native name inside that the DOS name `typed` stands for: an entry of that exact
  // spelling, else the first in byte order that shows as `typed`, else `typed` itself (a new
  // file).
  std::string NameOf(std::string_view typed) const;

  // Opens `name` (no separator in it) beneath the folder. -1 with errno set; ELOOP or EXDEV:
  // a link not followed. With O_PATH, a link the fallback meets is refused as well.
  int OpenBeneath(const std::string& name, int flags, mode_t mode = 0) const;

  // What to tell of `name`, a link refused: "a symbolic link to /etc/x, not followed out of
  // USERIDS".
  std::string RefusedLinkNote(const std::string& name) const;

 private:
  int fd_ = -1;
  DosPath path_;
  std::string native_;
};

// Whether an errno from OpenBeneath means a link not followed.
inline bool IsRefusedLink(int err) {
  return err == ELOOP || err == EXDEV;
}

// A file named by the folder it lies in and its native name there.
struct FolderFile {
  std::shared_ptr<const Folder> In;
  std::string Name;

  // The host path, for what is shown.
  DosPath Path() const;
  // The DOS text: "C:\SRV\ZEMPRAL\USERIDS\A.ID".
  std::string Text() const { return Path().Text(); }
  // Its name as shown: "A.ID".
  std::string Shown() const { return DosNameOf(Name); }
};

// An O_PATH descriptor of the file as it is now, opened beneath its folder; -1 where there is
// none. Throws RefusedLink for a link not followed (a link to nothing included: a save would
// make its target, wherever that is), RunError where it cannot be looked at.
int OpenPath(const FolderFile& file);

// The file as it is now, by OpenPath; Exists false where there is none.
FileStamp StampOf(const FolderFile& file);

// The native name of the file `path` names, when it lies directly in `folder` (the same
// directory, however the path reaches it); none when it lies elsewhere.
std::optional<std::string> NameIn(const Folder& folder, const DosPath& path);

}  // namespace dos
