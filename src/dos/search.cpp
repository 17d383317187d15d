#include "dos/search.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "dos/host.h"
#include "dos/paths.h"

namespace dos {

int DosError = 0;

namespace {

// Whether we may write an entry, from its mode alone: asking access() for every entry
// would cost a system call each.
class WriteCheck {
 public:
  WriteCheck() : uid_(geteuid()), gid_(getegid()) {
    int n = getgroups(0, nullptr);
    if (n > 0) {
      groups_.resize(size_t(n));
      n = getgroups(n, groups_.data());
      groups_.resize(n > 0 ? size_t(n) : 0);
    }
  }
  bool Writable(const struct stat& st) const {
    if (uid_ == 0) return true;
    if (st.st_uid == uid_) return st.st_mode & S_IWUSR;
    if (st.st_gid == gid_ || std::find(groups_.begin(), groups_.end(), st.st_gid) != groups_.end())
      return st.st_mode & S_IWGRP;
    return st.st_mode & S_IWOTH;
  }

 private:
  uid_t uid_;
  gid_t gid_;
  std::vector<gid_t> groups_;
};

uint8_t AttributesOf(const char* nativeName, const struct stat& st, const WriteCheck& wc) {
  uint8_t attr = 0;
  if (S_ISDIR(st.st_mode)) {
    attr |= Directory;
  } else if (S_ISREG(st.st_mode)) {
    attr |= Archive;
  } else {
    attr |= SysFile;
  }
  if (nativeName[0] == '.') attr |= Hidden;
  if (!wc.Writable(st)) attr |= ReadOnly;
  return attr;
}

// The first 8 bytes of a name as a number that orders as the bytes do.
uint64_t SortPrefix(const std::string& name) {
  uint64_t key = 0;
  for (size_t i = 0; i < 8; ++i) key = key << 8 | (i < name.size() ? uint8_t(name[i]) : 0);
  return key;
}

void Clear(SearchRec& rec) {
  rec.Attr = 0;
  rec.Time = 0;
  rec.Size = 0;
  rec.Name.clear();
}

}  // namespace

void SearchRec::Take(const Found& f) {
  Attr = f.attr;
  Time = f.time;
  Size = f.size;
  Name = f.name;
  nativeName_ = f.nativeName;
}

void FindFirst(const std::string& path, uint8_t attr, SearchRec& rec) {
  rec.found_.reset();
  rec.next_ = 0;
  std::string dir, name, ext;
  FSplit(path, dir, name, ext);
  std::string pattern = name + ext;
  auto pathNotFound = [&rec] {
    Clear(rec);
    DosError = 3;
  };
  if (dir.find_first_of("*?") != std::string::npos) return pathNotFound();
  int err = 0;
  auto where = ResolveDosPath(dir, false, &err);
  if (!where || !where->IsDirectory) return pathNotFound();
  auto results = std::make_shared<SearchRec::Results>();
  auto& found = results->entries;
  if (!pattern.empty()) {
    Host& host = CurrentHost();
    WriteCheck wc;
    DIR* d = host.OpenDir(where->Native.c_str());
    if (!d) return pathNotFound();
    int fd = dirfd(d);
    struct stat st {};
    while (struct dirent* ent = host.ReadDir(d)) {
      const char* n = ent->d_name;
      if (std::strcmp(n, ".") == 0 || std::strcmp(n, "..") == 0) continue;
      std::string shown = DosNameOf(n);
      if (!MatchesWildcard(pattern, shown)) continue;
      if (host.StatAt(fd, n, &st) != 0) continue;  // gone since the listing, or a dead link
      uint8_t a = AttributesOf(n, st, wc);
      if (!MaskAdmits(a, attr)) continue;
      found.push_back({std::move(shown), n, a, PackHostTime(st.st_mtime),
                       S_ISDIR(st.st_mode) ? 0 : int64_t(st.st_size)});
    }
    host.CloseDir(d);
    // A subdirectory's "." and "..": this directory and its parent.
    if (!where->NativeComponents.empty() && MaskAdmits(Directory, attr)) {
      std::string parent = where->Native.substr(0, where->Native.rfind('/'));
      const std::pair<const char*, std::string> dots[] = {{".", where->Native},
                                                          {"..", parent.empty() ? "/" : parent}};
      for (const auto& [dotName, native] : dots) {
        if (MatchesWildcard(pattern, dotName) && host.Stat(native.c_str(), &st) == 0) {
          found.push_back({dotName, dotName, Directory, PackHostTime(st.st_mtime), 0});
        }
      }
    }
    // Sort small keys (the name's first 8 bytes, and the entry's index) rather than the
    // entries; whole names are compared only where those bytes tie.
    const auto& f = results->entries;
    std::vector<std::pair<uint64_t, uint32_t>> keys(f.size());
    for (uint32_t i = 0; i < keys.size(); ++i) keys[i] = {SortPrefix(f[i].name), i};
    std::sort(keys.begin(), keys.end(), [&f](const auto& a, const auto& b) {
      if (a.first != b.first) return a.first < b.first;
      int byName = f[a.second].name.compare(f[b.second].name);
      return byName != 0 ? byName < 0 : f[a.second].nativeName < f[b.second].nativeName;
    });
    results->order.reserve(keys.size());
    for (const auto& k : keys) results->order.push_back(k.second);
  }
  rec.found_ = std::move(results);
  FindNext(rec);
}

void FindNext(SearchRec& rec) {
  if (!rec.found_ || rec.next_ >= rec.found_->order.size()) {
    DosError = 18;
    return;
  }
  rec.Take(rec.found_->entries[rec.found_->order[rec.next_++]]);
  DosError = 0;
}

}  // namespace dos
