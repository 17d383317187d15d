/*
 * Copies a file's old bytes into a backup folder owned by the saver or root, and takes a file out
 * of its folder once such a copy is made. OpenBackupFolder tries its places in order through
 * OpenChain, which walks down by descriptor and checks each folder before going on. MakeBackup
 * opens that folder anew on each call and writes one new file there. RemoveKeepingBackup reads
 * through a single descriptor, hands the bytes to MakeBackup, looks at the name again and only
 * then unlinks it. Lower failures travel as errno with a reason text, which RemoveKeepingBackup
 * turns into exceptions.
 */
#include "dos/backup.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "dos/atomic_file.h"
#include "dos/host.h"
#include "dos/run_error.h"
#include "dos/text_file.h"

namespace dos {
namespace {

// A folder the saver alone may change: its own or root's, writable by no group or other.
std::string Unsafe(const struct stat& st, const std::string& path) {
  if (!S_ISDIR(st.st_mode)) return path + " is no folder";
  if (st.st_uid != geteuid() && st.st_uid != 0)
    return path + " belongs to another user (uid " + std::to_string(st.st_uid) + ")";
  if (st.st_mode & (S_IWGRP | S_IWOTH)) return path + " is writable by others";
  return "";
}

// Opens `base` and the folders `below` it in turn (making what is missing), each checked.
int OpenChain(const std::string& base, const std::vector<const char*>& below, std::string& path,
              std::string& why) {
  Host& host = CurrentHost();
  path = base;
  int fd = host.Open(base.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
  // There is one more round than there are names, so that the last folder is checked too: with two
  // names below the base, descriptors are checked at i = 0, 1 and 2, and the third is returned.
  for (size_t i = 0;; ++i) {
    if (fd < 0) {
      why = path + ": " + std::strerror(errno);
      return -1;
    }
    struct stat st {};
    if (host.Fstat(fd, &st) != 0) {
      why = path + ": " + std::strerror(errno);
      host.Close(fd);
      return -1;
    }
    why = Unsafe(st, path);
    if (!why.empty()) {
      host.Close(fd);
      return -1;
    }
    if (i == below.size()) return fd;
    const char* name = below[i];
    // EEXIST is no failure: the open that follows refuses a link or a plain file, and the next
    // round checks the owner and mode of a folder already there.
    if (host.MkdirAt(fd, name, 0700) != 0 && errno != EEXIST) {
      why = path + "/" + name + ": " + std::strerror(errno);
      host.Close(fd);
      return -1;
    }
    const int next = host.OpenAt(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
    host.Close(fd);
    fd = next;
    // Extended before the next round tests `fd`, so that a failed open is reported under the name
    // that failed.
    path += std::string("/") + name;
  }
}

}  // namespace

BackupFolder OpenBackupFolder() {
  struct Place {
    std::string Base;
    std::vector<const char*> Below;
  };
  std::vector<Place> places;
  // Vectors of const char* compare by pointer, not by text; the test for a repeated place below
  // works because both sides copy this one vector.
  const std::vector<const char*> fromHome = {".local", "state", "zemadm", "backup"};
  const char* state = std::getenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  // A relative value is ignored. HOME is looked at only where XDG_STATE_HOME gives no absolute
  // path, so at most two places are tried, counting the password database's home.
  if (state && state[0] == '/') {
    places.push_back({state, {"zemadm", "backup"}});
  } else if (home && home[0] == '/') {
    places.push_back({home, fromHome});
  }
  // The environment may be another user's (su without -): the saver's own home comes next.
  if (struct passwd* pw = getpwuid(geteuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
    if (places.empty() || places[0].Base != pw->pw_dir || places[0].Below != fromHome)
      places.push_back({pw->pw_dir, fromHome});
  BackupFolder folder;
  for (const Place& p : places) {
    std::string why;
    folder.Fd = OpenChain(p.Base, p.Below, folder.Path, why);
    if (folder.Fd >= 0) {
      folder.Why.clear();
      return folder;
    }
    folder.Why += (folder.Why.empty() ? "" : "; ") + why;
  }
  if (places.empty()) folder.Why = "neither XDG_STATE_HOME nor a home directory is known";
  return folder;
}

std::string MakeBackup(std::string_view name, std::string_view bytes, std::string& why) {
  Host& host = CurrentHost();
  BackupFolder folder = OpenBackupFolder();
  if (folder.Fd < 0) {
    why = "no backup folder of your own: " + folder.Why;
    // Set last, because RemoveKeepingBackup makes its DOS error code from errno.
    errno = EACCES;
    return "";
  }
  char stamp[32];
  const time_t now = time(nullptr);
  struct tm tm {};
  localtime_r(&now, &tm);
  strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string backup;
  int out = -1;
  // Only a taken name leads to another try: the ending "-812" for process 812 becomes "-812-1",
  // then "-812-2". Any other error stops at once, and after 100 taken names errno is still EEXIST.
  for (int attempt = 0; out < 0 && attempt < 100; ++attempt) {
    backup = std::string(name) + "." + stamp + "-" + std::to_string(getpid()) +
             (attempt ? "-" + std::to_string(attempt) : "");
    out = host.OpenAt(folder.Fd, backup.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0 && errno != EEXIST) break;
  }
  const bool ok = out >= 0 && WriteAll(out, bytes) && host.Fsync(out) == 0;
  // Kept here because Close and UnlinkAt may change errno, which both the message and the caller
  // need.
  const int err = errno;
  if (out >= 0) host.Close(out);
  if (!ok) {
    if (out >= 0) host.UnlinkAt(folder.Fd, backup.c_str(), 0);
    why = "no backup could be made in " + folder.Path + ": " + std::strerror(err);
    host.Close(folder.Fd);
    errno = err;
    return "";
  }
  host.Close(folder.Fd);
  return folder.Path + "/" + backup;
}

std::string RemoveKeepingBackup(const FolderFile& file, const FileStamp* expected) {
  Host& host = CurrentHost();
  // O_NONBLOCK keeps the open from waiting for a writer when the name is a FIFO; the S_ISREG test
  // below then refuses it.
  const int fd = file.In->OpenBeneath(file.Name, O_RDONLY | O_NONBLOCK);
  if (fd < 0) {
    const int err = errno;
    const int path = OpenPath(file);  // throws for a link not followed
    if (path >= 0) host.Close(path);
    if (expected && err == ENOENT && expected->Exists) throw ChangedWhileSaving{};
    throw RunError(DosCodeFromErrno(err, IoStep::OpenFile), file.Path());
  }
  struct Closer {
    int Fd;
    ~Closer() { CurrentHost().Close(Fd); }
  } closer{fd};
  struct stat st {};
  if (host.Fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) throw RunError(5, file.Path());
  // Compared through the open descriptor, so the stamp belongs to the same file whose bytes are
  // read next.
  if (expected && StampFromStat(st) != *expected) throw ChangedWhileSaving{};
  std::string bytes;
  char buf[1 << 16];
  for (;;) {
    // The offset is the number of bytes gathered so far, so a short read simply goes on from
    // there, and only a read of 0 ends the loop.
    const ssize_t n = host.Pread(fd, buf, sizeof buf, off_t(bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw RunError(DosCodeFromErrno(errno, IoStep::Read), file.Path());
    if (n == 0) break;
    bytes.append(buf, size_t(n));
  }
  std::string why;
  std::string backup = MakeBackup(file.Name, bytes, why);
  if (backup.empty()) throw RunError(DosCodeFromErrno(errno, IoStep::Write), file.Path(), why);
  // The name read: the file itself, or a link inside the folder that led to it.
  struct stat entry {};
  // The name may have been given to another file since the open. Device and inode tell for a
  // regular entry; a link is accepted by its type alone, as its own inode differs from that of the
  // file it leads to.
  const bool same =
      host.FstatAt(file.In->Fd(), file.Name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
      (S_ISLNK(entry.st_mode) || (entry.st_dev == st.st_dev && entry.st_ino == st.st_ino));
  if (!same || host.UnlinkAt(file.In->Fd(), file.Name.c_str(), 0) != 0) {
    const int err = errno;
    // The file was not removed, so its copy is not kept either. MakeBackup has closed the folder,
    // hence the removal by full path.
    host.Unlink(backup.c_str());
    if (!same) throw ChangedWhileSaving{};
    throw RunError(DosCodeFromErrno(err, IoStep::Write), file.Path());
  }
  host.Fsync(file.In->Fd());
  return backup;
}

}  // namespace dos
