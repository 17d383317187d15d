/*
 * Ties work on files to one directory descriptor, so that renaming the folder or changing a link
 * on the way to it does not redirect later opens. The constructor resolves the path and opens the
 * descriptor, NameOf turns a DOS name into the native one, and OpenBeneath opens that name.
 * OpenPath and StampOf build on these for a FolderFile and turn errno values into exceptions, with
 * a missing file as the one ordinary outcome. NameIn goes the other way, from a path to a name in
 * the folder.
 */
#include "dos/folder.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <unistd.h>

#include <cstring>

#include "dos/atomic_file.h"
#include "dos/cp437.h"
#include "dos/host.h"

namespace dos {

Folder::Folder(const DosPath& path) {
  int err = 0;
  auto r = ResolveDosPath(path, false, &err);
  // A missing last part comes back as 2 (file not found), but here it is a directory that is
  // missing, hence 3.
  if (!r) throw RunError(err == 2 ? 3 : err, path);
  if (!r->IsDirectory) throw RunError(3, path);
  // The folder itself may be a link: followed, once, here.
  fd_ = CurrentHost().Open(r->Native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd_ < 0) throw RunError(DosCodeFromErrno(errno, IoStep::DirectoryPart), path);
  path_ = HostPathOf(*r);
  native_ = r->Native;
}

Folder::~Folder() {
  if (fd_ >= 0) CurrentHost().Close(fd_);
}

std::string Folder::Shown() const {
  const auto& names = path_.HostNames();
  // The root has no last name to show.
  return names.empty() ? std::string("\\") : DosNameOf(names.back());
}

std::string Folder::NameOf(std::string_view typed) const {
  Host& host = CurrentHost();
  std::string exact = Cp437ToUtf8(typed);
  struct stat st {};
  // No entry can have a slash in its name, so such a name skips the search and is left for
  // OpenBeneath to refuse. Links are not followed here: one that leads nowhere still counts as an
  // entry.
  if (exact.find('/') != std::string::npos ||
      host.FstatAt(fd_, exact.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
    return exact;
  const std::string shown = DosUpper(typed);
  std::string best;
  if (DIR* d = host.OpenDirAt(fd_, ".")) {
    while (struct dirent* ent = host.ReadDir(d)) {
      const char* n = ent->d_name;
      if (std::strcmp(n, ".") == 0 || std::strcmp(n, "..") == 0) continue;
      // The whole listing is read, as its order is arbitrary; the cheap comparison comes first, so
      // that only a name that could win is converted.
      if ((best.empty() || best > n) && DosNameOf(n) == shown) best = n;
    }
    host.CloseDir(d);
  }
  return best.empty() ? exact : best;
}

int Folder::OpenBeneath(const std::string& name, int flags, mode_t mode) const {
  // The fallback below has nothing that keeps a path beneath the folder, so a name that could
  // leave it, or mean the folder itself, stops here.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
    errno = ENOENT;
    return -1;
  }
  Host& host = CurrentHost();
  flags |= O_CLOEXEC;
  const bool creates = (flags & O_CREAT) != 0;
  // openat2 fails with EINVAL when a mode is given without a flag that creates, so the mode is
  // passed only with O_CREAT.
  int fd = host.OpenAt2(fd_, name.c_str(), uint64_t(flags), creates ? mode : 0,
                        RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS);
  // Neither ENOSYS nor a filter's EPERM means "access denied": the open is made again, with
  // no link followed at all.
  if (fd >= 0 || (errno != ENOSYS && errno != EPERM)) return fd;
  fd = host.OpenAt(fd_, name.c_str(), flags | O_NOFOLLOW, mode);
  if (fd >= 0 && (flags & O_PATH)) {
    // O_PATH | O_NOFOLLOW opens a link itself rather than failing.
    struct stat st {};
    if (host.Fstat(fd, &st) != 0 || S_ISLNK(st.st_mode)) {
      host.Close(fd);
      // The errno IsRefusedLink knows, so callers see the same refusal as from a plain open.
      errno = ELOOP;
      return -1;
    }
  }
  return fd;
}

std::string Folder::RefusedLinkNote(const std::string& name) const {
  char buf[4096];
  // readlink adds no terminating zero, so the length comes from n; on failure the note just leaves
  // the target out.
  const ssize_t n = CurrentHost().ReadLinkAt(fd_, name.c_str(), buf, sizeof buf);
  std::string to = n > 0 ? std::string(buf, size_t(n)) : std::string();
  // The target is shown on a terminal: no control character of it reaches one.
  for (char& c : to)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  const std::string folder = Cp437ToUtf8(Shown());
  return "a symbolic link" + (to.empty() ? std::string() : " to " + to) +
         ", not followed: links in " + folder + " are followed only where they stay inside it";
}

DosPath FolderFile::Path() const {
  return In->Path().HostEntry(Name);
}

int OpenPath(const FolderFile& file) {
  // O_PATH asks for no read permission on the file itself, so a file we may not read can still be
  // stamped.
  const int fd = file.In->OpenBeneath(file.Name, O_PATH);
  if (fd >= 0) return fd;
  const int err = errno;
  if (IsRefusedLink(err)) throw RefusedLink(file.Path(), file.In->RefusedLinkNote(file.Name));
  if (err != ENOENT) throw RunError(DosCodeFromErrno(err, IoStep::OpenFile), file.Path());
  // ENOENT also comes from a link to nothing; a look at the entry itself tells that from a free
  // name.
  struct stat st {};
  if (CurrentHost().FstatAt(file.In->Fd(), file.Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISLNK(st.st_mode))
    throw RefusedLink(file.Path(), file.In->RefusedLinkNote(file.Name));
  // Set again, as the FstatAt above may have changed it.
  errno = ENOENT;
  return -1;
}

FileStamp StampOf(const FolderFile& file) {
  const int fd = OpenPath(file);
  if (fd < 0) return FileStamp{};
  Host& host = CurrentHost();
  struct stat st {};
  const int ok = host.Fstat(fd, &st);
  // Kept before Close, which may overwrite errno.
  const int err = errno;
  host.Close(fd);
  if (ok != 0) throw RunError(DosCodeFromErrno(err, IoStep::OpenFile), file.Path());
  return StampFromStat(st);
}

std::optional<std::string> NameIn(const Folder& folder, const DosPath& path) {
  int err = 0;
  auto r = ResolveDosPath(path, true, &err);
  if (!r || r->NativeComponents.empty()) return std::nullopt;
  Host& host = CurrentHost();
  struct stat dir {};
  struct stat mine {};
  // Device and inode are compared, not the text, so a path that reaches the folder through a link
  // or another spelling still matches.
  if (host.Stat(NativeDirectoryOf(r->Native).c_str(), &dir) != 0 ||
      host.Fstat(folder.Fd(), &mine) != 0 || dir.st_dev != mine.st_dev || dir.st_ino != mine.st_ino)
    return std::nullopt;
  return r->NativeComponents.back();
}

}  // namespace dos
