// The file catalogue: the files one DLOAD can distribute, each held as its ready-formatted
// line (name, extension, size, date and time), in directory order.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dos/paths.h"

constexpr int16_t MaxCatalogueEntries = 512;
constexpr uint8_t SelectionMark = 251;  // a check mark in CP437

struct CatalogueEntry {
  uint8_t Mark = ' ';  // ' ' or SelectionMark
  std::string Line;    // 38 characters below 1,000,000,000 bytes; a larger size widens it
};

struct FileCatalogue {
  int16_t Count = 0;  // entries 0 .. Count-1 are in use
  std::array<std::unique_ptr<CatalogueEntry>, MaxCatalogueEntries> Entries;
  int16_t SelectedCount = 0;  // kept by the toggle dialog and the wizard
};

// The one catalogue, shared by the DLOAD wizard, the toggle dialog and the DLOAD writer.
extern FileCatalogue Catalogue;

// Files of one kind a catalogue leaves out: how many, and the first few names as shown (case
// twins by their own names, which would read alike in capitals).
struct LeftOutFiles {
  static constexpr size_t kShown = 5;
  size_t Count = 0;
  std::vector<std::string> First;
  void Add(const std::string& name) {
    if (Count++ < kShown) First.push_back(name);
  }
};

enum class LeftOutKind { NotDosName, CaseTwin, BeyondLimit };

struct CatalogueLeftOut {
  LeftOutFiles NotDosNames;  // not a DOS 8.3 name in CP437 (control characters too)
  LeftOutFiles CaseTwins;    // files whose names differ only in case from another's
  LeftOutFiles BeyondLimit;  // after the first 512 files taken
  // Of the names the caller watches ("NAME.EXT" as shown), those left out and why.
  std::map<std::string, LeftOutKind> Watched;
};

// Refills the catalogue from a DOS directory specification with wildcards: the first 512
// files the search returns, without subdirectories, hidden or system files, and without the
// files a DOS client could not be given under their names (left out and told in the result;
// they do not count toward the 512). Count 0 when nothing usable matched. SelectedCount is
// left alone. A directory that cannot be read to its end ends the program with run-time error
// 161 (device read fault) rather than giving a catalogue that silently misses files.
// `watch`: names whose fate the caller wants told in Watched.
CatalogueLeftOut BuildCatalogue(const dos::DosPath& spec,
                                const std::set<std::string>* watch = nullptr);

// Keeps the marked entries, in their order, with blank marks.
void CompactCatalogue();

// Releases every entry; Count becomes 0.
void EmptyCatalogue();

// The toggle list's item `index` (from 0): mark, blank, line; "" past the last entry. A
// ListItemSource.
std::string CatalogueItem(int16_t index);

// The last `width` decimal digits of `value` (not negative), with leading zeros.
std::string ZeroPad(int64_t value, int width);

// The columns of a catalogue line: the name in 8 and a blank, then the extension in 3; the size
// follows at once, so a size of nine digits or more meets the extension.
constexpr size_t kCatalogueNameField = 9;
constexpr size_t kCatalogueExtField = 3;

// The catalogue line of a file: "README   TXT     1234  03-07-93   9:05".
std::string CatalogueLine(const std::string& name, int64_t size, int32_t packedTime);

// The size held in a catalogue line's size field.
int64_t CatalogueLineSize(const std::string& line);
