// The names of one directory, read once, to resolve many typed names below it as ResolveDosPath
// does (exact spelling first, else the first in byte order of the native names that show as
// the typed one), without reading the directory again for each: writing 10,000 files into a
// directory of 100,000 reads it once, not 10,000 times.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "dos/paths.h"
#include "dos/text_file.h"

namespace dos {

class DirectoryNames {
 public:
  // Reads the directory `dir` names; a DOS error code (3, 5 ...) when it cannot, else 0.
  int Read(const DosPath& dir);
  // The host path the one name `typed` resolves to below the directory: an entry there, or
  // the name as typed for a new one.
  DosPath Entry(std::string_view typed) const;
  // The same as a native name alone, and whether an entry of the directory has it.
  std::string NativeName(std::string_view typed, bool& exists) const;
  // The host path of the native name `native` below the directory.
  DosPath At(std::string native) const;
  // True when the directory is still as it was read or last noted; else it is read again. A
  // change is told by the directory's time stamp: one within the same tick of the file
  // system's clock as this process's own last change can go unseen.
  bool Current();
  // Notes an entry this process made, and the directory as it is now.
  void Made(const std::string& native);

 private:
  void Note(const std::string& native);

  DosPath dir_;
  FileStamp stamp_;
  std::unordered_set<std::string> native_;
  std::unordered_map<std::string, std::string> byShown_;  // the first native name in byte order
};

}  // namespace dos
