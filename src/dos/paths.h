// DOS paths: splitting, expansion, search along a directory list, and resolution onto the
// native file system.
//
// Both "\" and "/" separate components; a path without a drive is on the current drive; a
// path without a leading separator starts in that drive's current directory; "." and ".."
// are resolved as DOS does (".." above the root is dropped).
//
// Names are matched without regard to case: a native name that equals the component exactly
// wins; otherwise the native names whose shown (CP437, upper-case) form equals the
// component's upper-case form match, and when several do (client7.id and Client7.ID), the
// first in byte order of the native names wins. A component with "?" where the native name
// has a character CP437 lacks therefore still finds that file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// A path as the console holds it: the DOS text it shows, and, for a path the host gave (the
// program's directory, the current directory, a name a listing returned), the very entry it
// stands for.
//
// A typed path is resolved from its text, each name without regard to case (see below). A
// host path is never looked up by name again: a twin that differs only in case, or in
// characters CP437 lacks, can never be read or written in its place. Names typed below it
// (Join) are resolved as typed names are.
class DosPath {
 public:
  DosPath() = default;
  // A typed DOS path: "C:\ADMIN\USERIDS\A.ID", "..\X", "*.ID".
  DosPath(std::string typed);  // NOLINT(google-explicit-constructor): typed text is a path
  DosPath(const char* typed);  // NOLINT(google-explicit-constructor)

  // The host entry `native` (native names below the root of `drive`); `directory` gives its
  // text a closing backslash, as HomeDir has one.
  static DosPath OfHost(char drive, std::vector<std::string> native, bool directory = false);

  // This path followed by typed names ("USERIDS\A.ID"); a leading separator is ignored.
  DosPath Join(std::string_view typed) const;
  // The entry `native` a listing of this host directory gave: never looked up by name again.
  // "." is the directory itself, ".." its parent; `directory` as for OfHost.
  DosPath HostEntry(std::string native, bool directory = false) const;

  // How it shows: a host path as DOS shows it ("C:\SRV\ZEMPRAL\USERIDS\A.ID").
  const std::string& Text() const { return text_; }
  bool empty() const { return text_.empty() && drive_ == 0; }
  bool IsHost() const { return drive_ != 0; }
  char HostDrive() const { return drive_; }
  const std::vector<std::string>& HostNames() const { return host_; }
  const std::string& Typed() const { return typed_; }
  // The last name as shown ("A.ID" of "C:\\ADMIN\\USERIDS\\A.ID").
  std::string ShownName() const;
  // The directory a host path without typed names lies in.
  DosPath Parent() const;
  // The same entry by the same way: host part and typed part alike.
  bool operator==(const DosPath& o) const {
    return drive_ == o.drive_ && host_ == o.host_ && typed_ == o.typed_;
  }

 private:
  char drive_ = 0;                 // 0: a typed path
  std::vector<std::string> host_;  // native names below the drive's root
  bool hostIsDirectory_ = false;
  std::string typed_;  // typed text, relative to host_ when drive_ != 0
  std::string text_;
};

// dir: up to and including the last "\", "/" or ":"; ext: from the last dot of the rest,
// the dot included; name: in between. Any part may be empty.
void FSplit(const std::string& path, std::string& dir, std::string& name, std::string& ext);

// The full upper-case path: drive and that drive's current directory added, "." and ".."
// resolved, wildcards kept, a trailing "\" kept. Checks nothing on disk. "" gives the
// current directory with a trailing "\".
std::string FExpand(const std::string& path);

// `name` itself (returned unchanged) when it is an existing file, else the first directory
// of the ";"-separated `dirList` holding it (directory + "\" + name; no "\" added after an
// empty directory or one ending in "\" or ":"). Directories never count. "" when none.
std::string FSearch(const std::string& name, const std::string& dirList);

struct ResolvedPath {
  char Drive = 'C';
  std::vector<std::string> NativeComponents;  // below the drive's root, native names
  std::string Native;                         // the whole native path
  bool Exists = false;                        // false only for a missing last component
  bool IsDirectory = false;
  bool IsRegular = false;
  bool TrailingSeparator = false;  // the DOS path ended in "\" or "/"
};

// Resolves `path` onto the native file system. Every directory of the path must exist
// (else *dosErr = 3; 15 for a drive that does not exist). A missing last component gives
// *dosErr = 2 unless `lastMayBeMissing`, in which case it resolves to the name as given
// (converted to UTF-8) with Exists false.
std::optional<ResolvedPath> ResolveDosPath(const DosPath& path, bool lastMayBeMissing, int* dosErr);
std::optional<std::string> ResolvePath(const DosPath& path, bool lastMayBeMissing, int* dosErr);

// The host path of the resolved entry.
DosPath HostPathOf(const ResolvedPath& r);

// A native name as DOS shows it: CP437 ("?" for what CP437 lacks, for bytes that are not
// UTF-8 and for control characters), upper case, long names whole.
std::string DosNameOf(std::string_view nativeName);

// True when the native name is a DOS 8.3 name in CP437: a name part of 1 to 8 characters,
// at most one dot and then 1 to 3, each a letter, a digit, one of ! # $ % & ' ( ) - @ ^ _ ` {
// } ~ or a CP437 character above 127. A file a DOS client can be given under this very name.
bool IsShortName(std::string_view nativeName);

// The same rule on a name already in CP437 (as a definition file holds it).
bool IsShortDosName(std::string_view cp437Name);

// The components of a native path, "." and ".." resolved on the text.
std::vector<std::string> SplitNativePath(std::string_view path);

// The process's working directory ("/" when it cannot be had).
std::string NativeWorkingDirectory();

// A native path in DOS form on drive C:, e.g. /work/build/zemadm -> C:\WORK\BUILD\ZEMADM.
std::string NativeToDosPath(const std::string& native);

// The running program's own path (from /proc/self/exe) in DOS form.
std::string GetProgramPath();
// The same as a host path (on drive C:), so that its directory is never taken for a twin.
DosPath ProgramHostPath();

// The native path `path` stands for, for messages: its entry where it resolves, else its host
// part and its typed names as they stand (UTF-8, "/" between names).
std::string NativeText(const DosPath& path);

// The host path of a native absolute path on drive C:.
DosPath NativeHostPath(const std::string& native, bool directory);

}  // namespace dos
