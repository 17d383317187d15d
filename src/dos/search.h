// Directory search: FindFirst, FindNext and DosError.
//
// Entries come sorted by their shown (upper-case CP437) names in byte order (twins that show
// alike by their native names); a drive's root has no "." and "..", every subdirectory has
// both. Attributes: directory 16; hidden 2 for names beginning with "."; read-only 1 when we
// may not write the entry; system 4 for what is neither a regular file nor a directory;
// archive 32 for regular files. Time is the modification time packed in local time; Size is 0
// for directories. An entry that vanishes between listing and stat is skipped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dos/attributes.h"
#include "dos/dos_time.h"
#include "dos/paths.h"
#include "dos/wildcard.h"

namespace dos {

// 0 found; 18 no (more) match, also when FindFirst finds nothing or the pattern ends in "\";
// 3 when a directory of the path or the drive does not exist, or a directory part holds a
// wildcard; 30 (read fault) after the last entry of a directory that could not be read to its
// end. The search reports only here, never through IOResult or a run-time error.
extern int DosError;

// The entries of a directory as a listing gives them, before any detail is read. The names
// are kept in one block, so that a directory of 100,000 entries lists without 200,000
// strings; a host name that equals the name shown is kept once.
class Listing {
 public:
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // Upper case, CP437, "?" for what CP437 lacks.
  std::string_view Name(size_t i) const {
    return std::string_view(text_).substr(entries_[i].Name, entries_[i].NameLength);
  }
  // The entry's own name on the host.
  std::string_view Native(size_t i) const {
    return std::string_view(text_).substr(entries_[i].Native, entries_[i].NativeLength);
  }
  // Directory, Hidden, SysFile or Archive; ReadOnly is not known yet.
  uint8_t Attr(size_t i) const { return entries_[i].Attr; }

  DosPath Dir;            // the directory listed
  std::string NativeDir;  // the same, native
  bool Fault = false;     // reading the directory failed part-way

 private:
  friend int ListDirectory(const DosPath& path, uint8_t attr, Listing& out);
  struct Entry {
    uint64_t Key;  // the shown name's first 8 bytes, in an order that sorts as they do
    uint32_t Name, Native;
    uint16_t NameLength, NativeLength;
    uint8_t Attr;
  };
  void Clear();
  void Add(std::string_view shown, std::string_view native, uint8_t attr);
  void Sort();

  std::string text_;
  std::vector<Entry> entries_;
};

// The entries of the directory `path` names whose shown names match its pattern and that
// `attr` admits, sorted by shown name (twins that show alike by their host names). Needs no
// stat where the directory tells an entry's type, so a large directory lists fast; the
// details come from ReadDetails. Gives the DosError FindFirst sets for the same path: 0, 18
// (nothing matches), 30 (nothing read before a fault) or 3.
int ListDirectory(const DosPath& path, uint8_t attr, Listing& out);

struct SearchRec;
// Fills `rec` with entry `i`'s name, attributes, time and size; false when it has gone since
// it was listed (or is a dangling link).
bool ReadDetails(const Listing& listing, size_t i, SearchRec& rec);

struct SearchRec {
  uint8_t Attr = 0;
  int32_t Time = 0;
  int64_t Size = 0;
  std::string Name;  // upper case, CP437, "?" for what CP437 lacks

  // The entry's own name on the host, for opening it even when Name shows a "?".
  const std::string& NativeName() const { return nativeName_; }

 private:
  friend void FindFirst(const DosPath& path, uint8_t attr, SearchRec& rec);
  friend void FindNext(SearchRec& rec);
  friend bool ReadDetails(const Listing&, size_t, SearchRec&);

  std::shared_ptr<const Listing> found_;
  size_t next_ = 0;
  std::string nativeName_;
};

// `path` is a directory part (optional) followed by a pattern with "*" and "?".
void FindFirst(const DosPath& path, uint8_t attr, SearchRec& rec);
void FindNext(SearchRec& rec);

}  // namespace dos
