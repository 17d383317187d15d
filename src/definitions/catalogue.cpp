/*
 * Turns a directory search into the shared catalogue of formatted lines, and reads sizes back out
 * of such lines. BuildCatalogue empties the catalogue, sorts out the names that cannot be offered
 * and formats the rest. Marks are then set on the entries from outside, and CompactCatalogue
 * reduces the catalogue to the marked ones. Entries 0 to Count-1 are never null, which the other
 * functions rely on.
 */
#include "definitions/catalogue.h"

#include "dos/attributes.h"
#include "dos/cp437.h"
#include "dos/dos_time.h"
#include "dos/run_error.h"
#include "dos/search.h"

FileCatalogue Catalogue;

namespace {

constexpr uint8_t kSearchMask = dos::ReadOnly | dos::Directory | dos::Archive;
constexpr size_t kSizeField = 9;
// Counted from 0: name 9, extension 3, size 9, two blanks, date 8 and two blanks make 33.
constexpr size_t kHourTens = 33;  // column 34

std::string PadRight(std::string s, size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

}  // namespace

std::string ZeroPad(int64_t value, int width) {
  std::string s(width > 0 ? size_t(width) : 0, '0');
  for (size_t i = s.size(); i-- > 0;) {
    // The remainder of a negative value is negative, so the digit's sign is dropped here. Digits
    // beyond the width are lost: 123 in width 2 gives "23".
    int digit = int(value % 10);
    s[i] = char('0' + (digit < 0 ? -digit : digit));
    value /= 10;
  }
  return s;
}

std::string CatalogueLine(const std::string& name, int64_t size, int32_t packedTime) {
  std::string base, ext;
  size_t dot = name.find('.');
  // A name that begins with a dot is taken whole as the base, with no extension.
  if (dot != std::string::npos && dot > 0) {
    base = name.substr(0, std::min<size_t>(dot, 8));
    ext = name.substr(dot + 1, kCatalogueExtField);
  } else {
    base = name.substr(0, 8);
  }
  std::string sizeText = std::to_string(size);
  if (sizeText.size() < kSizeField) sizeText.insert(0, kSizeField - sizeText.size(), ' ');

  dos::DateTime dt;
  dos::UnpackTime(packedTime, dt);
  std::string line = PadRight(base, kCatalogueNameField) + PadRight(ext, kCatalogueExtField) +
                     sizeText + "  " + ZeroPad(dt.Month, 2) + "-" + ZeroPad(dt.Day, 2) + "-" +
                     ZeroPad(dt.Year % 100, 2) + "  " + ZeroPad(dt.Hour, 2) + ":" +
                     ZeroPad(dt.Min, 2);
  // Kept whole: a size of 10 GB or more widens the line, and a cut would lose a digit.
  // Hours before 10 show a blank, not a zero; in a longer line this column is a blank anyway.
  if (line.size() > kHourTens && line[kHourTens] == '0') line[kHourTens] = ' ';
  return line;
}

int64_t CatalogueLineSize(const std::string& line) {
  // The size starts at column 12 and ends at the first character that is no digit, so a widened
  // line reads back whole. A line without digits there gives 0.
  size_t i = kCatalogueNameField + kCatalogueExtField;
  while (i < line.size() && line[i] == ' ') ++i;
  int64_t size = 0;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
    size = size * 10 + (line[i] - '0');
  return size;
}

void EmptyCatalogue() {
  for (auto& e : Catalogue.Entries) e.reset();
  Catalogue.Count = 0;
}

CatalogueLeftOut BuildCatalogue(const dos::DosPath& spec, const std::set<std::string>* watch) {
  // Emptied before the search, so a failed or empty one leaves no entries of the last directory.
  EmptyCatalogue();
  CatalogueLeftOut left;
  dos::Listing listing;
  int err = dos::ListDirectory(spec, kSearchMask, listing);
  if (listing.Fault) throw dos::RunError(161, spec);
  if (err != 0) return left;
  // The listing is sorted by shown name, so names that differ only in case stand together.
  auto isFile = [&](size_t j) { return j < listing.size() && !(listing.Attr(j) & dos::Directory); };
  // The loop goes on after the catalogue is full, so that every further file is counted and
  // watched names are still found.
  for (size_t i = 0; i < listing.size(); ++i) {
    if (!isFile(i)) continue;
    const std::string name(listing.Name(i));
    // Each file is compared with both neighbours, so all of a group of twins are left out, not
    // just the later ones. A directory of the same name is no twin.
    auto isTwin = [&](size_t j) { return isFile(j) && listing.Name(j) == name; };
    auto leaveOut = [&](LeftOutFiles& files, LeftOutKind kind, const std::string& told) {
      files.Add(told);
      if (watch && watch->count(name)) left.Watched[name] = kind;
    };
    if (!dos::IsShortName(listing.Native(i))) {
      leaveOut(left.NotDosNames, LeftOutKind::NotDosName, name);
    } else if (isTwin(i + 1) || (i > 0 && isTwin(i - 1))) {
      // Told by their own names: shown in capitals, twins would read alike.
      leaveOut(left.CaseTwins, LeftOutKind::CaseTwin, dos::Utf8ToCp437(listing.Native(i)));
    } else if (Catalogue.Count == MaxCatalogueEntries) {
      leaveOut(left.BeyondLimit, LeftOutKind::BeyondLimit, name);
    } else {
      // Only the files taken need their size and time.
      dos::SearchRec rec;
      if (!dos::ReadDetails(listing, i, rec)) continue;  // gone since the listing
      auto entry = std::make_unique<CatalogueEntry>();
      entry->Line = CatalogueLine(rec.Name, rec.Size, rec.Time);
      Catalogue.Entries[Catalogue.Count++] = std::move(entry);
    }
  }
  return left;
}

void CompactCatalogue() {
  int16_t k = 0;
  // Marked entries move down over the gaps: with 1 and 3 marked of five, 1 goes to 0 and 3 to 1. A
  // move frees the unmarked entry it lands on.
  for (int16_t j = 0; j < Catalogue.Count; ++j) {
    auto& entry = Catalogue.Entries[j];
    if (entry->Mark == ' ') continue;
    entry->Mark = ' ';
    if (j != k) Catalogue.Entries[k] = std::move(entry);
    ++k;
  }
  // What is left from k on is unmarked or already moved away.
  for (int16_t i = k; i < Catalogue.Count; ++i) Catalogue.Entries[i].reset();
  Catalogue.Count = k;
}

std::string CatalogueItem(int16_t index) {
  if (index < 0 || index >= Catalogue.Count) return std::string();
  const CatalogueEntry& e = *Catalogue.Entries[index];
  return std::string(1, char(e.Mark)) + " " + e.Line;
}
