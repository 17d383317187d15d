// Reads arbitrary bytes as a DLOAD file. What reads must write back through the console's
// writer and read again as the same definition and files, and a second write must give the
// same bytes.
#include <cstdint>
#include <string>

#include "definitions/catalogue.h"
#include "definitions/dload_file.h"
#include "definitions/home_dir.h"
#include "fuzz_home.h"

namespace {

using fuzz::Check;
using fuzz::Slurp;

// The catalogue line of a listed file, as the catalogue would have built it.
std::string LineOf(const ListedFile& f) {
  // The name splits at its first dot, so "A.B.C" gives "A" and "B.C"; a name with no dot leaves
  // the extension blank.
  std::string name = f.Name, ext;
  size_t dot = name.find('.');
  if (dot != std::string::npos) {
    ext = name.substr(dot + 1);
    name.resize(dot);
  }
  // Details holds size, date and time in that order: the first space ends the size and the last
  // one starts the time.
  const size_t sp1 = f.Details.find(' '), sp2 = f.Details.rfind(' ');
  std::string size = f.Details.substr(0, sp1);
  std::string date = f.Details.substr(sp1 + 1, sp2 - sp1 - 1);
  std::string time = f.Details.substr(sp2 + 1);
  // Pads with blanks to width w, in front when `right` is set; text already wider is kept whole,
  // never cut.
  auto pad = [](std::string s, size_t w, bool right) {
    if (s.size() < w) s.insert(right ? 0 : s.size(), w - s.size(), ' ');
    return s;
  };
  return pad(name, 9, false) + pad(ext, 3, false) + pad(size, 9, true) + "  " + date + "  " +
         pad(time, 5, true);
}

// Files must match in order as well as content. The totals are not compared here; the fuzz target
// checks them against the files read back.
bool Same(const DloadFileContents& a, const DloadFileContents& b) {
  if (a.Files.size() != b.Files.size()) return false;
  for (size_t i = 0; i < a.Files.size(); ++i) {
    const ListedFile &x = a.Files[i], &y = b.Files[i];
    if (x.Name != y.Name || x.Details != y.Details || x.Size != y.Size || x.Key != y.Key)
      return false;
  }
  const DownloadDefinition &d = a.Definition, &e = b.Definition;
  return d.DirectorySpec == e.DirectorySpec && d.SourceDirectory == e.SourceDirectory &&
         d.DestinationDirectory == e.DestinationDirectory && d.CreateDirectory == e.CreateDirectory;
}

// Goes through the globals the writer works from, Download and Catalogue. Entries are appended at
// Count, so the catalogue is emptied first or the previous write's files would stay in.
void Write(const DloadFileContents& c) {
  EmptyCatalogue();
  Download = c.Definition;
  Download.DloadName = "FUZZ";
  for (const ListedFile& f : c.Files) {
    if (Catalogue.Count == MaxCatalogueEntries) break;
    auto e = std::make_unique<CatalogueEntry>();
    e->Line = LineOf(f);
    e->Mark = f.Key ? SelectionMark : ' ';
    Catalogue.Entries[Catalogue.Count++] = std::move(e);
  }
  WriteDloadFile();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string& home = fuzz::Home("DLOADS");
  fuzz::Spill(home + "/IN.DLD", data, size);
  ReadResult<DloadFileContents> read = ReadDloadFile(HomePath("IN.DLD"));
  if (!read) return 0;
  DloadFileContents& first = *read;
  // Write stops at a full catalogue, so a longer list is cut here first; otherwise Same would
  // report the dropped files as a round-trip fault.
  if (first.Files.size() > MaxCatalogueEntries) first.Files.resize(MaxCatalogueEntries);
  Write(first);
  // Kept in memory because the second Write goes to the same file.
  const std::string written = Slurp(home + "/DLOADS/FUZZ.DLD");
  ReadResult<DloadFileContents> back = ReadDloadFile(HomePath("DLOADS\\FUZZ.DLD"));
  Check(bool(back), "the writer's file reads");
  const DloadFileContents& second = *back;
  Check(Same(first, second), "a round trip changed the DLOAD");
  int64_t sum = 0;
  for (const ListedFile& f : second.Files) sum += f.Size;
  Check(second.RequiredSpace == sum && second.FileCount == int64_t(second.Files.size()),
        "the writer's total does not add up");
  Write(second);
  Check(Slurp(home + "/DLOADS/FUZZ.DLD") == written, "second write differs");
  return 0;
}
