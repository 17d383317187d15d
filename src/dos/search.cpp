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

// The kind of an entry from the directory alone; 0 when only a stat can tell (a link, or a
// file system that does not say).
uint8_t KindOf(unsigned char type) {
  switch (type) {
    case DT_DIR:
      return Directory;
    case DT_REG:
      return Archive;
    case DT_FIFO:
    case DT_CHR:
    case DT_BLK:
    case DT_SOCK:
      return SysFile;
    default:
      return 0;
  }
}

uint8_t KindOf(const struct stat& st) {
  return S_ISDIR(st.st_mode) ? Directory : S_ISREG(st.st_mode) ? Archive : SysFile;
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

void SortEntries(std::vector<ListedEntry>& entries) {
  // Sort small keys (the name's first 8 bytes, and the entry's index) rather than the
  // entries; whole names are compared only where those bytes tie.
  std::vector<std::pair<uint64_t, uint32_t>> keys(entries.size());
  for (uint32_t i = 0; i < keys.size(); ++i) keys[i] = {SortPrefix(entries[i].Name), i};
  std::sort(keys.begin(), keys.end(), [&entries](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    const ListedEntry& x = entries[a.second];
    const ListedEntry& y = entries[b.second];
    int byName = x.Name.compare(y.Name);
    return byName != 0 ? byName < 0 : x.Native < y.Native;
  });
  std::vector<ListedEntry> sorted;
  sorted.reserve(entries.size());
  for (const auto& k : keys) sorted.push_back(std::move(entries[k.second]));
  entries = std::move(sorted);
}

// The write check for the identity the process has now (a test's child may give up root).
const WriteCheck& CurrentWriteCheck() {
  static std::unique_ptr<WriteCheck> wc;
  static uid_t uid = 0;
  static gid_t gid = 0;
  if (!wc || uid != geteuid() || gid != getegid()) {
    wc = std::make_unique<WriteCheck>();
    uid = geteuid();
    gid = getegid();
  }
  return *wc;
}

}  // namespace

int ListDirectory(const DosPath& path, uint8_t attr, Listing& out) {
  out.Entries.clear();
  out.Fault = false;
  out.Dir = DosPath();
  out.NativeDir.clear();
  std::string dir, name, ext;
  // The pattern is the last typed name; everything before it is the directory.
  const std::string& typed = path.Typed();
  FSplit(typed, dir, name, ext);
  const std::string pattern = name + ext;
  if (dir.find_first_of("*?") != std::string::npos) return 3;
  int err = 0;
  DosPath dirPath = path.IsHost()
                        ? DosPath::OfHost(path.HostDrive(), path.HostNames(), true).Join(dir)
                        : DosPath(dir);
  auto where = ResolveDosPath(dirPath, false, &err);
  if (!where || !where->IsDirectory) return 3;
  out.Dir = HostPathOf(*where);
  out.NativeDir = where->Native;
  if (pattern.empty()) return 18;
  Host& host = CurrentHost();
  DIR* d = host.OpenDir(where->Native.c_str());
  if (!d) return 3;
  int fd = dirfd(d);
  auto& found = out.Entries;
  for (;;) {
    errno = 0;
    struct dirent* ent = host.ReadDir(d);
    if (!ent) {
      out.Fault = errno != 0;
      break;
    }
    const char* n = ent->d_name;
    if (std::strcmp(n, ".") == 0 || std::strcmp(n, "..") == 0) continue;
    std::string shown = DosNameOf(n);
    if (!MatchesWildcard(pattern, shown)) continue;
    uint8_t kind = KindOf(ent->d_type);
    if (kind == 0) {
      struct stat st {};
      if (host.StatAt(fd, n, &st) != 0) continue;  // gone since the listing, or a dead link
      kind = KindOf(st);
    }
    uint8_t a = kind | (n[0] == '.' ? Hidden : 0);
    if (!MaskAdmits(a, attr)) continue;
    found.push_back({std::move(shown), n, a});
  }
  host.CloseDir(d);
  // A subdirectory's "." and "..": this directory and its parent.
  if (!where->NativeComponents.empty() && MaskAdmits(Directory, attr)) {
    for (const char* dot : {".", ".."}) {
      if (MatchesWildcard(pattern, dot)) found.push_back({dot, dot, Directory});
    }
  }
  SortEntries(found);
  return !found.empty() ? 0 : out.Fault ? 30 : 18;
}

bool ReadDetails(const Listing& listing, const ListedEntry& entry, SearchRec& rec) {
  if (listing.NativeDir.empty()) return false;
  std::string native = listing.NativeDir + (listing.NativeDir == "/" ? "" : "/") + entry.Native;
  struct stat st {};
  if (CurrentHost().Stat(native.c_str(), &st) != 0) return false;
  rec.Attr = entry.Native == "." || entry.Native == ".."
                 ? Directory
                 : AttributesOf(entry.Native.c_str(), st, CurrentWriteCheck());
  rec.Time = PackHostTime(st.st_mtime);
  rec.Size = S_ISDIR(st.st_mode) ? 0 : int64_t(st.st_size);
  rec.Name = entry.Name;
  rec.nativeName_ = entry.Native;
  rec.dir_ = listing.Dir;
  return true;
}

DosPath SearchRec::HostPath() const {
  std::vector<std::string> names = dir_.HostNames();
  if (nativeName_ == "..") {
    if (!names.empty()) names.pop_back();
  } else if (nativeName_ != ".") {
    names.push_back(nativeName_);
  }
  return DosPath::OfHost(dir_.HostDrive(), std::move(names), Attr & Directory);
}

void FindFirst(const DosPath& path, uint8_t attr, SearchRec& rec) {
  auto listing = std::make_shared<Listing>();
  int err = ListDirectory(path, attr, *listing);
  rec.found_ = std::move(listing);
  rec.next_ = 0;
  if (err != 0) {
    Clear(rec);
    DosError = err;
    return;
  }
  FindNext(rec);
}

void FindNext(SearchRec& rec) {
  while (rec.found_ && rec.next_ < rec.found_->Entries.size()) {
    if (ReadDetails(*rec.found_, rec.found_->Entries[rec.next_++], rec)) {
      DosError = 0;
      return;
    }
  }
  DosError = rec.found_ && rec.found_->Fault ? 30 : 18;
}

}  // namespace dos
