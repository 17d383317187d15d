#include "dos/search.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "dos/credentials.h"
#include "dos/host.h"
#include "dos/paths.h"

namespace dos {

int DosError = 0;

namespace {

uint8_t AttributesOf(const char* nativeName, const struct stat& st, const Credentials& we) {
  uint8_t attr = 0;
  if (S_ISDIR(st.st_mode)) {
    attr |= Directory;
  } else if (S_ISREG(st.st_mode)) {
    attr |= Archive;
  } else {
    attr |= SysFile;
  }
  if (nativeName[0] == '.') attr |= Hidden;
  if (!we.MayWrite(st)) attr |= ReadOnly;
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
uint64_t SortPrefix(std::string_view name) {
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

// Who the process is now, read again only when that changed (a test's child may give up root).
const Credentials& CurrentCredentials() {
  static std::unique_ptr<Credentials> we;
  if (!we || we->Uid() != geteuid() || we->Gid() != getegid()) we = std::make_unique<Credentials>();
  return *we;
}

}  // namespace

void Listing::Clear() {
  text_.clear();
  entries_.clear();
  Dir = DosPath();
  NativeDir.clear();
  Fault = false;
}

void Listing::Add(std::string_view shown, std::string_view native, uint8_t attr) {
  Entry e{SortPrefix(shown), uint32_t(text_.size()), 0, uint16_t(shown.size()), 0, attr};
  text_ += shown;
  if (native == shown) {
    e.Native = e.Name;
  } else {
    e.Native = uint32_t(text_.size());
    text_ += native;
  }
  e.NativeLength = uint16_t(native.size());
  entries_.push_back(e);
}

void Listing::Sort() {
  // By the prefixes first, a byte at a time from the last (a radix sort: a large directory's
  // names are sorted in a few passes, and a byte all names share costs no pass); then whole
  // names, only within runs whose prefixes tie.
  std::vector<Entry> spare(entries_.size());
  for (int shift = 0; shift < 64; shift += 8) {
    size_t start[257] = {};
    for (const Entry& e : entries_) ++start[((e.Key >> shift) & 255) + 1];
    if (std::find(start + 1, start + 257, entries_.size()) != start + 257) continue;
    for (int b = 1; b <= 256; ++b) start[b] += start[b - 1];
    for (const Entry& e : entries_) spare[start[(e.Key >> shift) & 255]++] = e;
    entries_.swap(spare);
  }
  const std::string_view t = text_;
  auto byName = [t](const Entry& a, const Entry& b) {
    int c = t.substr(a.Name, a.NameLength).compare(t.substr(b.Name, b.NameLength));
    if (c != 0) return c < 0;
    return t.substr(a.Native, a.NativeLength) < t.substr(b.Native, b.NativeLength);
  };
  for (size_t i = 0; i < entries_.size();) {
    size_t j = i + 1;
    while (j < entries_.size() && entries_[j].Key == entries_[i].Key) ++j;
    if (j - i > 1) std::sort(entries_.begin() + i, entries_.begin() + j, byName);
    i = j;
  }
}

int ListDirectory(const DosPath& path, uint8_t attr, Listing& out) {
  out.Clear();
  std::string dir, name, ext;
  // The pattern is the last typed name; everything before it is the directory.
  FSplit(path.Typed(), dir, name, ext);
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
  // Room for about every entry at once (a directory's size grows with its names), so that a
  // large directory is not copied while it is read.
  struct stat dirSt {};
  if (host.Fstat(fd, &dirSt) == 0 && dirSt.st_size > 0) {
    const size_t guess = std::min<size_t>(size_t(dirSt.st_size) / 24, 1u << 22);
    out.entries_.reserve(guess);
    out.text_.reserve(guess * 12);
  }
  const bool everything = pattern == "*" || pattern == "*.*";
  std::string shown;
  for (;;) {
    errno = 0;
    struct dirent* ent = host.ReadDir(d);
    if (!ent) {
      out.Fault = errno != 0;
      break;
    }
    const char* n = ent->d_name;
    if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
    shown = DosNameOf(n);
    if (!everything && !MatchesWildcard(pattern, shown)) continue;
    uint8_t kind = KindOf(ent->d_type);
    if (kind == 0) {
      struct stat st {};
      if (host.StatAt(fd, n, &st) != 0) continue;  // gone since the listing, or a dead link
      kind = KindOf(st);
    }
    uint8_t a = kind | (n[0] == '.' ? Hidden : 0);
    if (!MaskAdmits(a, attr)) continue;
    out.Add(shown, n, a);
  }
  host.CloseDir(d);
  // A subdirectory's "." and "..": this directory and its parent.
  if (!where->NativeComponents.empty() && MaskAdmits(Directory, attr)) {
    for (const char* dot : {".", ".."}) {
      if (MatchesWildcard(pattern, dot)) out.Add(dot, dot, Directory);
    }
  }
  out.Sort();
  return !out.empty() ? 0 : out.Fault ? 30 : 18;
}

bool ReadDetails(const Listing& listing, size_t i, SearchRec& rec) {
  if (listing.NativeDir.empty()) return false;
  const std::string entry(listing.Native(i));
  std::string native = listing.NativeDir + (listing.NativeDir == "/" ? "" : "/") + entry;
  struct stat st {};
  if (CurrentHost().Stat(native.c_str(), &st) != 0) return false;
  rec.Attr = entry == "." || entry == ".." ? Directory
                                           : AttributesOf(entry.c_str(), st, CurrentCredentials());
  rec.Time = PackHostTime(st.st_mtime);
  rec.Size = S_ISDIR(st.st_mode) ? 0 : int64_t(st.st_size);
  rec.Name = listing.Name(i);
  rec.nativeName_ = entry;
  return true;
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
  while (rec.found_ && rec.next_ < rec.found_->size()) {
    if (ReadDetails(*rec.found_, rec.next_++, rec)) {
      DosError = 0;
      return;
    }
  }
  DosError = rec.found_ && rec.found_->Fault ? 30 : 18;
}

}  // namespace dos
