// The file catalogue: the files one DLOAD can distribute, each held as its ready-formatted
// line (name, extension, size, date and time), in directory order.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "dialogs/list_item_source.h"

constexpr int16_t MaxCatalogueEntries = 512;
constexpr uint8_t SelectionMark = 251;  // a check mark in CP437
constexpr size_t MaxCatalogueLine = 39;

struct CatalogueEntry {
  uint8_t Mark = ' ';  // ' ' or SelectionMark
  std::string Line;    // at most MaxCatalogueLine characters
};

struct FileCatalogue {
  int16_t Count = 0;  // entries 0 .. Count-1 are in use
  std::array<std::unique_ptr<CatalogueEntry>, MaxCatalogueEntries> Entries;
  int16_t SelectedCount = 0;  // kept by the toggle dialog and the wizard
};

// The one catalogue, shared by the DLOAD wizard, the toggle dialog and the DLOAD writer.
extern FileCatalogue Catalogue;

// Refills the catalogue from a DOS directory specification with wildcards: the first 512
// files the search returns, without subdirectories, hidden or system files. Count 0 when
// nothing usable matched. SelectedCount is left alone.
void BuildCatalogue(const std::string& spec);

// Keeps the marked entries, in their order, with blank marks.
void CompactCatalogue();

// Releases every entry; Count becomes 0.
void EmptyCatalogue();

// The toggle list's item `index` (from 0): mark, blank, line; "" past the last entry.
std::string CatalogueItem(int16_t index);

// The last `width` decimal digits of `value` (not negative), with leading zeros.
std::string ZeroPad(int64_t value, int width);

// The catalogue line of a file: "README   TXT     1234  03-07-93   9:05".
std::string CatalogueLine(const std::string& name, int64_t size, int32_t packedTime);

// The size held in a catalogue line's size field.
int64_t CatalogueLineSize(const std::string& line);
