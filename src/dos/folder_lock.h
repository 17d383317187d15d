// One writer at a time in a folder, across both programs and every administrator.
//
// The lock is the file ".zemadm.lock" in the folder (opened relative to it with O_NOFOLLOW,
// never truncated, given mode 0660 in a group-writable folder and 0600 otherwise when it is
// made), taken with flock, and then the folder's own descriptor, taken the same way: a saver
// that can make no file there still shuts the others out, and is shut out by them. The holder
// writes who it is into the file (user, host, program, pid and since when) with pwrite, so
// that a writer that waits can name it.
#pragma once

#include <chrono>
#include <string>

#include "dos/folder.h"

namespace dos {

// How long a writer waits for a lock another holds: 10 s (tests shorten it).
std::chrono::milliseconds LockWait();
void SetLockWait(std::chrono::milliseconds wait);

// The program the holder names in the lock file: "zemadm", "zemctl import".
void SetLockProgram(std::string program);

class FolderLock {
 public:
  // Does not take the lock yet; `folder` must outlive it. Without `makeFile` no lock file is
  // made where there is none (a reader that writes nothing): the folder alone is locked then.
  explicit FolderLock(const Folder& folder, bool makeFile = true);
  // Releases it.
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Takes the lock, trying for up to `wait` (quit signals are not held meanwhile, so a quit
  // ends the wait); false when another holds it still.
  bool Take() { return Take(LockWait()); }
  bool Take(std::chrono::milliseconds wait);
  void Release();
  bool Held() const { return held_; }

  // Who holds the lock, in UTF-8, its parts joined by `between`: "USERIDS is being saved",
  // "by bob (zemctl import, pid 4711)", "since 12:03" (the last two where the holder wrote
  // them: "by another program" where it did not).
  std::string BusyText(const char* between = " ") const;

 private:
  void Open();
  void WriteHolder(bool holding);

  const Folder& folder_;
  bool makeFile_;
  int file_ = -1;  // the lock file; -1 where none could be opened
  int dir_ = -1;   // the folder, a descriptor of its own
  bool opened_ = false;
  bool writable_ = false;
  bool fileHeld_ = false;
  bool held_ = false;
};

}  // namespace dos
