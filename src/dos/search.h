// Directory search: FindFirst, FindNext and DosError.
//
// Entries come sorted by their shown (upper-case CP437) names in byte order; a drive's root
// has no "." and "..", every subdirectory has both. Attributes: directory 16; hidden 2 for
// names beginning with "."; read-only 1 when we may not write the entry; system 4 for what
// is neither a regular file nor a directory; archive 32 for regular files. Time is the
// modification time packed in local time; Size is 0 for directories. An entry that vanishes
// between listing and stat is skipped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dos/attributes.h"
#include "dos/dos_time.h"
#include "dos/wildcard.h"

namespace dos {

// 0 found; 18 no (more) match, also when FindFirst finds nothing or the pattern ends in "\";
// 3 when a directory of the path or the drive does not exist, or a directory part holds a
// wildcard. The search reports only here, never through IOResult or a run-time error.
extern int DosError;

struct SearchRec {
  uint8_t Attr = 0;
  int32_t Time = 0;
  int64_t Size = 0;
  std::string Name;  // upper case, CP437, "?" for what CP437 lacks

  // The entry's own name on the host, for opening it even when Name shows a "?".
  const std::string& NativeName() const { return nativeName_; }

 private:
  struct Found {
    std::string name, nativeName;
    uint8_t attr;
    int32_t time;
    int64_t size;
  };
  struct Results {
    std::vector<Found> entries;   // in directory order
    std::vector<uint32_t> order;  // indices into entries, sorted by name
  };
  friend void FindFirst(const std::string& path, uint8_t attr, SearchRec& rec);
  friend void FindNext(SearchRec& rec);
  void Take(const Found& f);

  std::shared_ptr<const Results> found_;
  size_t next_ = 0;
  std::string nativeName_;
};

// `path` is a directory part (optional) followed by a pattern with "*" and "?".
void FindFirst(const std::string& path, uint8_t attr, SearchRec& rec);
void FindNext(SearchRec& rec);

}  // namespace dos
