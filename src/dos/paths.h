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
  bool TrailingSeparator = false;  // the DOS path ended in "\" or "/"
};

// Resolves `dosPath` onto the native file system. Every directory of the path must exist
// (else *dosErr = 3; 15 for a drive that does not exist). A missing last component gives
// *dosErr = 2 unless `lastMayBeMissing`, in which case it resolves to the name as given
// (converted to UTF-8) with Exists false.
std::optional<ResolvedPath> ResolveDosPath(const std::string& dosPath, bool lastMayBeMissing,
                                           int* dosErr);
std::optional<std::string> ResolvePath(const std::string& dosPath, bool lastMayBeMissing,
                                       int* dosErr);

// A native name as DOS shows it: CP437 ("?" for what CP437 lacks or is not UTF-8), upper
// case, long names whole.
std::string DosNameOf(std::string_view nativeName);

// The components of a native path, "." and ".." resolved on the text.
std::vector<std::string> SplitNativePath(std::string_view path);

// The process's working directory ("/" when it cannot be had).
std::string NativeWorkingDirectory();

// A native path in DOS form on drive C:, e.g. /work/build/zemadm -> C:\WORK\BUILD\ZEMADM.
std::string NativeToDosPath(const std::string& native);

// The running program's own path (from /proc/self/exe) in DOS form.
std::string GetProgramPath();

}  // namespace dos
