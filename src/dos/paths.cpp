/*
 * Translates between DOS paths and native ones. ResolveDosPath is the centre: it takes the drive,
 * builds one list of components from the host part or current directory and the typed names, then
 * walks that list down from the drive's root, looking each name up through the current Host.
 * FSearch, ResolvePath and NativeText build on it, while FSplit and FExpand work on text and look
 * up no entry. In the other direction DosNameOf makes the shown form of a native name, which can
 * lose information, so a DosPath from the host keeps the native names beside its text.
 */
#include "dos/paths.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "dos/cp437.h"
#include "dos/drives.h"
#include "dos/host.h"
#include "dos/run_error.h"

namespace dos {
namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// The drive letter of a path beginning "X:", or 0.
char DriveOf(std::string_view path) {
  // Zero means no drive was given; "1:X" does have a colon but no letter before it, and gives '?',
  // which callers must tell apart from zero.
  if (path.size() < 2 || path[1] != ':') return 0;
  char l = DosUpCase(path[0]);
  return l >= 'A' && l <= 'Z' ? l : '?';
}

// Calls f for each part between separators, dropping empty ones and "." but passing ".." on, since
// only the caller knows what it removes. "A\\.\B" gives "A" and "B".
template <typename F>
void ForEachComponent(std::string_view rest, F f) {
  size_t i = 0;
  while (i <= rest.size()) {
    size_t j = i;
    while (j < rest.size() && !IsSeparator(rest[j])) ++j;
    std::string_view part = rest.substr(i, j - i);
    if (!part.empty() && part != ".") f(part);
    i = j + 1;
  }
}

// The root is held as "" so that appending "/" and a name never doubles the slash; a call that
// needs the directory itself must go through here.
std::string DirPath(const std::string& native) {
  return native.empty() ? "/" : native;
}

// Finds the entry of native directory `dir` ("" for "/") that DOS name `dosName` names.
bool MatchEntry(const std::string& dir, std::string_view dosName, std::string& nativeName,
                struct stat& st, int& err) {
  Host& host = CurrentHost();
  // c_str() would end at the NUL, and the lookup would find a file with a shorter name.
  if (dosName.find('\0') != std::string_view::npos) {
    err = ENOENT;
    return false;
  }
  std::string exact = Cp437ToUtf8(dosName);
  // The exact name is tried first: it wins over twins in other case, and it saves reading the
  // directory.
  if (host.Stat((dir + "/" + exact).c_str(), &st) == 0) {
    nativeName = std::move(exact);
    return true;
  }
  // Only a plain "not there" justifies the scan; a refusal such as EACCES goes back to the caller
  // as it is.
  if (errno != ENOENT) {
    err = errno;
    return false;
  }
  DIR* d = host.OpenDir(DirPath(dir).c_str());
  if (!d) {
    err = errno;
    return false;
  }
  std::string target = DosUpper(dosName);
  std::string best;
  bool found = false;
  while (struct dirent* ent = host.ReadDir(d)) {
    const char* n = ent->d_name;
    if (std::strcmp(n, ".") == 0 || std::strcmp(n, "..") == 0) continue;
    // Directory order is arbitrary, so the smallest name in byte order is kept: of client7.id and
    // Client7.ID the second wins, as 'C' (0x43) sorts before 'c' (0x63). The cheap comparison
    // stands first to spare DosNameOf for names that could not win.
    if ((!found || best > n) && DosNameOf(n) == target) {
      best = n;
      found = true;
    }
  }
  host.CloseDir(d);
  // Fills st for the match, and fails with stat's errno if the entry has gone since the scan or is
  // a link to nothing.
  if (!found || host.Stat((dir + "/" + best).c_str(), &st) != 0) {
    err = found ? errno : ENOENT;
    return false;
  }
  nativeName = std::move(best);
  return true;
}

}  // namespace

void FSplit(const std::string& path, std::string& dir, std::string& name, std::string& ext) {
  size_t cut = path.find_last_of("\\/:");
  size_t start = cut == std::string::npos ? 0 : cut + 1;
  dir = path.substr(0, start);
  size_t dot = path.find_last_of('.');
  // A dot before `start` belongs to a directory: in "C:\A.B\FILE" the dot is at 4 and the name
  // starts at 7, so ext is empty. "A.B.C" gives name "A.B" and ext ".C".
  if (dot == std::string::npos || dot < start) dot = path.size();
  name = path.substr(start, dot - start);
  ext = path.substr(dot);
}

// Works on text alone. With C:\WORK\SRC current, "..\a.id" starts from WORK and SRC, loses SRC to
// "..", and comes out as "C:\WORK\A.ID".
std::string FExpand(const std::string& path) {
  std::string up = DosUpper(path);
  std::string_view rest = up;
  char drive = DriveOf(rest);
  if (drive) {
    rest.remove_prefix(2);
  } else {
    drive = CurrentDrive();
  }
  std::vector<std::string> comps;
  if (rest.empty() || !IsSeparator(rest[0])) {
    // GetDir counts drives from 1 for A, so C is 3, and 0 asks for the current drive. That also
    // serves a '?' drive, whose result still begins "?:".
    std::string cwd = GetDir(drive == '?' ? 0 : uint8_t(drive - 'A' + 1));
    // Cuts the "X:\" off; substr throws if the text is shorter than three characters.
    ForEachComponent(std::string_view(cwd).substr(3),
                     [&](std::string_view c) { comps.emplace_back(c); });
  }
  ForEachComponent(rest, [&](std::string_view c) {
    if (c == "..") {
      if (!comps.empty()) comps.pop_back();
    } else {
      comps.emplace_back(c);
    }
  });
  std::string out{drive, ':', '\\'};
  for (size_t i = 0; i < comps.size(); ++i) {
    if (i) out += '\\';
    out += comps[i];
  }
  bool dirWanted = rest.empty() || IsSeparator(rest.back());
  // A bare root already ends in its backslash from `out`, so it gets no second one.
  if (dirWanted && !comps.empty()) out += '\\';
  return out;
}

// text_ copies typed_, not the moved-from argument. This relies on typed_ being declared before
// text_ in the class.
DosPath::DosPath(std::string typed) : typed_(std::move(typed)), text_(typed_) {}
DosPath::DosPath(const char* typed) : DosPath(std::string(typed)) {}

// The text is only for show: resolution uses host_, and typed_ stays empty until Join adds to it.
DosPath DosPath::OfHost(char drive, std::vector<std::string> native, bool directory) {
  DosPath p;
  p.drive_ = DosUpCase(drive);
  p.host_ = std::move(native);
  p.hostIsDirectory_ = directory;
  p.text_ = std::string{p.drive_, ':', '\\'};
  for (size_t i = 0; i < p.host_.size(); ++i) {
    if (i) p.text_ += '\\';
    p.text_ += DosNameOf(p.host_[i]);
  }
  if (directory && !p.host_.empty()) p.text_ += '\\';
  return p;
}

// Extends typed_ and text_ side by side. On a host path "C:\SRV", joining "A.ID" makes typed_
// "A.ID", relative to the host names, and the text "C:\SRV\A.ID".
DosPath DosPath::Join(std::string_view typed) const {
  while (!typed.empty() && IsSeparator(typed.front())) typed.remove_prefix(1);
  DosPath p = *this;
  if (typed.empty()) return p;
  if (!p.typed_.empty() && !IsSeparator(p.typed_.back())) p.typed_ += '\\';
  p.typed_ += typed;
  if (!p.text_.empty() && !IsSeparator(p.text_.back()) && p.text_.back() != ':') p.text_ += '\\';
  p.text_ += typed;
  return p;
}

std::string DosPath::ShownName() const {
  // With no separator find_last_of gives npos, and adding 1 wraps to 0, so the whole text is the
  // name.
  return text_.substr(text_.find_last_of("\\:") + 1);
}

// Starts from the drive and host names only: names joined on as typed text are not carried over.
// ".." at the root stays at the root.
DosPath DosPath::HostEntry(std::string native, bool directory) const {
  std::vector<std::string> names = host_;
  if (native == "..") {
    if (!names.empty()) names.pop_back();
  } else if (native != ".") {
    names.push_back(std::move(native));
  }
  return OfHost(drive_, std::move(names), directory);
}

DosPath DosPath::Parent() const {
  return HostEntry("..", true);
}

DosPath HostPathOf(const ResolvedPath& r) {
  return DosPath::OfHost(r.Drive, r.NativeComponents, r.IsDirectory);
}

namespace {

struct Component {
  std::string Text;
  bool Native;   // already a native name (the host part, or the current directory)
  bool Current;  // from the current directory, which is never created
};

// The drive of a path (typed, of its host part, or the current one; '?' for a letter that is
// no drive) and the rest after its "X:".
char DriveAndRest(const DosPath& path, std::string_view& rest) {
  // `rest` is a view into the path's own string, so the path must outlive it.
  rest = path.Typed();
  char drive = path.HostDrive();
  if (drive == 0) drive = DriveOf(rest);
  // Only a typed path carries "X:" in its text; the typed part of a host path is relative and
  // loses nothing.
  if (drive && !path.IsHost()) {
    rest.remove_prefix(2);
  } else if (!drive) {
    drive = CurrentDrive();
  }
  return drive;
}

// The names below the drive's root: the host part's, or the current directory's for a relative
// path, then the typed ones, "." and ".." taken out.
std::vector<Component> ComponentsOf(const DosPath& path, char drive, std::string_view rest) {
  // Native components form a run at the front, with typed ones after it; InRunThere depends on
  // that order. ".." is applied to the list before any disk lookup, so it may remove host names
  // too: SRV, DATA and a typed "..\A.ID" leave SRV and A.ID, and DATA need not exist.
  std::vector<Component> comps;
  if (path.IsHost()) {
    for (const auto& c : path.HostNames()) comps.push_back({c, true, false});
  } else if (rest.empty() || !IsSeparator(rest[0])) {
    for (const auto& c : DriveCurrentDir(drive)) comps.push_back({c, true, true});
  }
  ForEachComponent(rest, [&](std::string_view c) {
    if (c == "..") {
      if (!comps.empty()) comps.pop_back();
    } else {
      comps.push_back({std::string(c), false, false});
    }
  });
  return comps;
}

// A run of native names is looked at once, at its end: when that is there, so is every
// directory before it (one stat for a host path, not one per directory). True when comps[i]
// lies inside such a run that is there; runThere carries the answer along the run.
bool InRunThere(const std::vector<Component>& comps, size_t i, const std::string& native,
                bool& runThere, struct stat& st) {
  // The last name of a run is never skipped: it returns false here and goes through LookUp, which
  // fills st for it. For SRV, DATA, A the stat of /SRV/DATA/A at the first name lets SRV and DATA
  // pass, and A is then looked up itself.
  const bool runGoesOn = i + 1 < comps.size() && comps[i + 1].Native;
  if (runGoesOn && !runThere) {
    std::string end = native;
    for (size_t j = i; j < comps.size() && comps[j].Native; ++j) end += "/" + comps[j].Text;
    // If the end is missing the run falls back to one lookup per name, which finds the component
    // that is really at fault.
    runThere = CurrentHost().Stat(end.c_str(), &st) == 0;
  }
  if (runGoesOn && runThere) return true;
  runThere = false;
  return false;
}

// Finds c in the native directory: its native name and what stat says; false, with the errno
// in e, when it is not there.
bool LookUp(const Component& c, const std::string& native, std::string& name, struct stat& st,
            int& e) {
  // A native name is taken exactly as it stands, with no search for a twin in other case; only
  // typed names go to MatchEntry.
  if (!c.Native) return MatchEntry(native, c.Text, name, st, e);
  name = c.Text;
  if (CurrentHost().Stat((native + "/" + name).c_str(), &st) == 0) return true;
  e = errno;
  return false;
}

}  // namespace

// Walks the components with `native` as the directory reached so far and st describing the entry
// last looked up. For C:\A\B.ID, a missing A gives 3; a missing B.ID gives 2, or a result with
// Exists false when lastMayBeMissing is set.
std::optional<ResolvedPath> ResolveDosPath(const DosPath& path, bool lastMayBeMissing,
                                           int* dosErr) {
  int ignored = 0;
  // Lets the rest write the code without testing for a null dosErr.
  int& err = dosErr ? *dosErr : ignored;
  err = 0;
  std::string_view rest;
  char drive = DriveAndRest(path, rest);
  if (drive == '?' || !DriveExists(drive)) {
    err = 15;
    return std::nullopt;
  }
  std::vector<Component> comps = ComponentsOf(path, drive, rest);

  ResolvedPath r;
  r.Drive = drive;
  // Only recorded, not enforced: "A.ID\" still resolves to the file A.ID, and it is for the
  // caller, as in FSearch, to refuse it.
  r.TrailingSeparator = !rest.empty() && IsSeparator(rest.back());
  std::string native = DriveRoot(drive);
  Host& host = CurrentHost();
  struct stat st {};
  // For the root itself the loop below never runs, so this stat is what fills st for IsDirectory.
  if (comps.empty() && host.Stat(DirPath(native).c_str(), &st) != 0) {
    err = 3;
    return std::nullopt;
  }
  bool runThere = false;
  for (size_t i = 0; i < comps.size(); ++i) {
    const Component& c = comps[i];
    const bool last = i + 1 == comps.size();
    std::string name;
    int e = 0;
    // No directory check is needed on this branch: a stat that passed through the name has shown
    // it to be one.
    if (c.Native && InRunThere(comps, i, native, runThere, st)) {
      name = c.Text;
    } else if (!LookUp(c, native, name, st, e)) {
      if (e != ENOENT) {
        // The same errno can mean different DOS codes for the entry itself and for a directory on
        // the way to it.
        err = DosCodeFromErrno(e, last ? IoStep::OpenFile : IoStep::DirectoryPart);
        return std::nullopt;
      }
      // A missing host entry keeps its own name; a typed one takes the name as typed.
      if (!last || !lastMayBeMissing || c.Current) {
        err = last && !c.Current ? 2 : 3;
        return std::nullopt;
      }
      if (!c.Native) name = Cp437ToUtf8(c.Text);
      native += "/" + name;
      r.NativeComponents.push_back(std::move(name));
      r.Native = std::move(native);
      // A file in the middle of a path counts as a missing directory.
      return r;
    } else if (!last && !S_ISDIR(st.st_mode)) {
      err = 3;
      return std::nullopt;
    }
    native += "/" + name;
    r.NativeComponents.push_back(std::move(name));
  }
  // st still belongs to the last component here, because the last one always passes through
  // LookUp.
  r.Native = DirPath(native);
  r.Exists = true;
  r.IsDirectory = S_ISDIR(st.st_mode);
  r.IsRegular = S_ISREG(st.st_mode);
  return r;
}

std::optional<std::string> ResolvePath(const DosPath& path, bool lastMayBeMissing, int* dosErr) {
  auto r = ResolveDosPath(path, lastMayBeMissing, dosErr);
  if (!r) return std::nullopt;
  return std::move(r->Native);
}

// With "C:\BIN;D:" and "A.ID" it tries "A.ID", then "C:\BIN\A.ID", then "D:A.ID", which lies in
// the current directory of D:.
std::string FSearch(const std::string& name, const std::string& dirList) {
  auto isFile = [](const std::string& path) {
    int err = 0;
    auto r = ResolveDosPath(path, false, &err);
    // Anything that is not a directory counts, devices included; every resolving error just means
    // not found.
    return r && !r->IsDirectory && !r->TrailingSeparator;
  };
  if (name.empty()) return "";
  if (isFile(name)) return name;
  size_t i = 0;
  // The bound includes size(), so an empty list or a trailing ";" yields one empty directory, for
  // which the candidate is the bare name.
  while (i <= dirList.size()) {
    size_t j = dirList.find(';', i);
    if (j == std::string::npos) j = dirList.size();
    std::string dir = dirList.substr(i, j - i);
    std::string candidate = dir;
    if (!dir.empty() && dir.back() != '\\' && dir.back() != ':' && dir.back() != '/') {
      candidate += '\\';
    }
    candidate += name;
    if (isFile(candidate)) return candidate;
    i = j + 1;
  }
  return "";
}

// Not reversible: names differing in case, or in characters shown as "?", come out the same. Keep
// the native name wherever the very entry matters.
std::string DosNameOf(std::string_view nativeName) {
  bool ascii = true;
  for (char c : nativeName) ascii &= uint8_t(c) < 0x80;
  // Most names are plain ASCII: spare the conversion (a directory search calls this a lot).
  std::string name = ascii ? DosUpper(nativeName) : DosUpper(Utf8ToCp437(nativeName, '?'));
  // A DOS name cannot hold a separator, and a definition file no control character (a CR
  // would split a line); "?" keeps the file reachable by its shown name.
  for (char& c : name) {
    if (c == '\\' || c == ':' || uint8_t(c) < 32 || c == 127) c = '?';
  }
  return name;
}

bool IsShortName(std::string_view nativeName) {
  bool ascii = true;
  for (char c : nativeName) ascii &= uint8_t(c) < 0x80;
  // "?" is not among the allowed characters, so a name CP437 cannot hold fails by its replacement.
  return IsShortDosName(ascii ? std::string(nativeName) : Utf8ToCp437(nativeName, '?'));
}

// Splits at the first dot: "README.TXT" has it at 6, so base is 6 and ext 10 - 6 - 1 = 3. ".ID"
// fails on an empty base and "A." on an empty ext.
bool IsShortDosName(std::string_view name) {
  auto allowed = [](uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           (c >= 128 && c < 255) ||
           std::string_view("!#$%&'()-@^_`{}~").find(char(c)) != std::string_view::npos;
  };
  size_t dot = name.find('.');
  size_t base = dot == std::string_view::npos ? name.size() : dot;
  size_t ext = dot == std::string_view::npos ? 0 : name.size() - dot - 1;
  if (base < 1 || base > 8 || (dot != std::string_view::npos && (ext < 1 || ext > 3))) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    // Only the first dot is exempt, so a second one fails here as a character not allowed.
    if (i != dot && !allowed(uint8_t(name[i]))) return false;
  }
  return true;
}

// "/a/../b//c" gives b and c. ".." removes the name before it without asking the disk, so symbolic
// links are not considered, and at the root it does nothing.
std::vector<std::string> SplitNativePath(std::string_view path) {
  // Native names may hold "\\", so only "/" separates here.
  std::vector<std::string> parts;
  size_t i = 0;
  while (i < path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    std::string_view part = path.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.emplace_back(part);
    }
    i = j + 1;
  }
  return parts;
}

std::string NativeWorkingDirectory() {
  std::string buf(PATH_MAX, '\0');
  // Doubles the buffer while getcwd says it is too small; once a buffer over 1 MiB has failed too,
  // or on any other error, the answer is "/".
  while (!CurrentHost().GetCwd(buf.data(), buf.size())) {
    if (errno != ERANGE || buf.size() > (1u << 20)) return "/";
    buf.resize(buf.size() * 2);
  }
  // The buffer is longer than the path, so it is cut at the terminator getcwd wrote.
  buf.resize(buf.find('\0'));
  return buf;
}

// A relative path is put below the working directory first, and an empty one means that directory
// itself; "/" gives "C:\".
std::string NativeToDosPath(const std::string& native) {
  auto comps = SplitNativePath(
      native.empty() || native[0] != '/' ? NativeWorkingDirectory() + "/" + native : native);
  std::string out = "C:\\";
  for (size_t i = 0; i < comps.size(); ++i) {
    if (i) out += '\\';
    out += DosNameOf(comps[i]);
  }
  return out;
}

namespace {

std::string NativeProgramPath() {
  std::string buf(4096, '\0');
  for (;;) {
    ssize_t n = CurrentHost().ReadLink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return "";
    // readlink cuts a long target silently and adds no terminator. A completely filled buffer may
    // therefore hold a cut path, and is read again at twice the size.
    if (size_t(n) < buf.size()) {
      buf.resize(size_t(n));
      return buf;
    }
    buf.resize(buf.size() * 2);
  }
}

}  // namespace

std::string GetProgramPath() {
  std::string native = NativeProgramPath();
  return native.empty() ? native : NativeToDosPath(native);
}

DosPath ProgramHostPath() {
  std::string native = NativeProgramPath();
  // When the link cannot be read this is a default DosPath, whose empty() is true.
  return native.empty() ? DosPath() : NativeHostPath(native, false);
}

// Takes a relative path as NativeToDosPath does, but keeps the native names, so resolving it finds
// the same entry and not one that merely shows alike.
DosPath NativeHostPath(const std::string& native, bool directory) {
  return DosPath::OfHost(
      'C',
      SplitNativePath(native.empty() || native[0] != '/' ? NativeWorkingDirectory() + "/" + native
                                                         : native),
      directory);
}

std::string NativeText(const DosPath& path) {
  int err = 0;
  // A missing last name is accepted, so a file about to be created is also shown by its native
  // path.
  if (auto native = ResolvePath(path, true, &err)) return *native;
  std::string text;
  if (path.IsHost()) {
    text = DriveRoot(path.HostDrive());
    for (const std::string& name : path.HostNames()) text += "/" + name;
  }
  // A host path has its names in `text` already and adds only the typed part; a typed path that
  // does not resolve shows its whole text, "D:\X\A.ID" as "D:/X/A.ID".
  std::string typed = Cp437ToUtf8(path.IsHost() ? path.Typed() : path.Text());
  for (char& c : typed)
    if (c == '\\') c = '/';
  if (!typed.empty() && !text.empty() && typed.front() != '/') text += '/';
  return text.empty() && typed.empty() ? std::string("/") : text + typed;
}

}  // namespace dos
