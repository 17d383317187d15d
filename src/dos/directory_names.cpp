/*
 * Keeps one directory's listing in memory under two indexes: the native names as spelled, and for
 * each DOS name shown the one native name that wins it. Read fills both and takes the directory's
 * stamp, lookups search the indexes alone, and Current reads again once the stamp differs. Read
 * has to come first, since the rest builds on dir_.
 */
#include "dos/directory_names.h"

#include <cerrno>
#include <cstring>

#include "dos/cp437.h"
#include "dos/host.h"
#include "dos/run_error.h"

namespace dos {

int DirectoryNames::Read(const DosPath& dir) {
  int err = 0;
  auto r = ResolveDosPath(dir, false, &err);
  if (!r) return err == 2 ? 3 : err;
  if (!r->IsDirectory) return 3;
  dir_ = HostPathOf(*r);
  // The stamp before the listing: a change while it is read shows as a change after it.
  stamp_ = StampOf(dir_);
  native_.clear();
  byShown_.clear();
  Host& host = CurrentHost();
  DIR* d = host.OpenDir(r->Native.c_str());
  if (!d) return DosCodeFromErrno(errno, IoStep::DirectoryPart);
  // ReadDir gives null at the end and on failure alike; errno, cleared before each call, tells
  // them apart.
  errno = 0;
  while (struct dirent* ent = host.ReadDir(d)) {
    const char* n = ent->d_name;
    if (std::strcmp(n, ".") != 0 && std::strcmp(n, "..") != 0) Note(n);
    errno = 0;
  }
  const int readErr = errno;
  host.CloseDir(d);
  return readErr ? DosCodeFromErrno(readErr, IoStep::Read) : 0;
}

DosPath DirectoryNames::Entry(std::string_view typed) const {
  bool exists = false;
  return At(NativeName(typed, exists));
}

std::string DirectoryNames::NativeName(std::string_view typed, bool& exists) const {
  std::string name = Cp437ToUtf8(typed);
  exists = native_.count(name) != 0;
  if (!exists) {
    auto it = byShown_.find(DosUpper(typed));
    exists = it != byShown_.end();
    if (exists) name = it->second;
  }
  return name;
}

DosPath DirectoryNames::At(std::string native) const {
  return dir_.HostEntry(std::move(native));
}

bool DirectoryNames::Current() {
  if (StampOf(dir_) == stamp_) return true;
  Read(dir_);
  return false;
}

void DirectoryNames::Made(const std::string& native) {
  Note(native);
  // Without a fresh stamp, Current would take this process's own entry for a foreign change.
  stamp_ = StampOf(dir_);
}

void DirectoryNames::Note(const std::string& native) {
  native_.insert(native);
  auto [it, fresh] = byShown_.try_emplace(DosNameOf(native), native);
  // Listing order is arbitrary, so the lower name wins whenever it comes: "README" replaces
  // "readme", as 'R' sorts before 'r'.
  if (!fresh && native < it->second) it->second = native;
}

}  // namespace dos
