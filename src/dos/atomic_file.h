// A file replaced atomically: its new bytes go to a temporary file in the target's directory,
// which is synced and renamed over the target only when complete; the directory is synced
// after, so that the rename survives a crash as well. Every call goes through CurrentHost().
//
// The temporary file has an unpredictable name (".zemadm-<16 hex digits>.tmp"), is made with
// O_EXCL | O_NOFOLLOW and mode 0600, and is named relative to the directory's descriptor:
// nobody can plant it, read it while it is written, or redirect it with a link.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace dos {

class AtomicFile {
 public:
  AtomicFile() = default;
  // Without Commit (a failure, an exception unwinding) the temporary file goes and the target
  // stays as it was.
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Creates the temporary file in the directory `dirFd` (which must stay open until Commit or
  // Discard), to replace the name `target` there. False with errno set.
  bool Create(int dirFd, std::string target);
  // The temporary file, for its owner and mode; -1 when none is open.
  int Fd() const { return fd_; }
  // False with errno set.
  bool Write(std::string_view bytes);
  // Syncs and closes the temporary file, renames it over the target and syncs the directory
  // (a failure of that last step is not reported: the data is safe by then). With
  // `noReplace`, a file of the target's name that is there (come meanwhile) is never
  // replaced: EEXIST. False with errno set: the temporary file is gone and the target
  // untouched.
  bool Commit(bool noReplace = false);
  // Closes and removes the temporary file; errno stays as it was.
  void Discard();

 private:
  int dir_ = -1;
  std::string target_;
  std::string temp_;
  int fd_ = -1;
};

// A new temporary file in the directory `dirFd` (O_EXCL | O_NOFOLLOW, mode 0600, an
// unpredictable name, given in `name`); its descriptor, or -1 with errno set.
int CreateTemporary(int dirFd, std::string& name);

// Renames `temp` over `target`, both in the directory `dirFd`; with `noReplace` never over a
// file of that name (EEXIST). False with errno set, nothing renamed.
bool RenameInto(int dirFd, const std::string& temp, const std::string& target, bool noReplace);

// `bytes` as the whole new content of the native path `path`, with `mode` exactly (the umask
// does not apply). False with errno set; the old file is then untouched.
bool ReplaceFile(const std::string& path, std::string_view bytes, mode_t mode);

// Every byte of `bytes` to `fd`, where it stands or, given `at`, from that offset on
// (pwrite); false with errno set (ENOSPC when the file takes no more).
bool WriteAll(int fd, std::string_view bytes, std::optional<off_t> at = std::nullopt);

// The directory a native path lies in: "/" for a name in the root, "." for a bare name.
std::string NativeDirectoryOf(const std::string& native);

// Whether a native name is one a temporary file of AtomicFile has (one an interrupted save
// may have left).
bool IsTemporaryName(std::string_view name);

}  // namespace dos
