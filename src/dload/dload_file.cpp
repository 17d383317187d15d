/*
 * Writes the global Download and the global Catalogue as one text file: header lines, the space
 * required, then a line per entry. Both must be filled beforehand, and the catalogue is used up by
 * the writing.
 */
#include "dload/dload_file.h"

#include "app/home_dir.h"
#include "dload/catalogue.h"
#include "dos/text_file.h"

DownloadDefinition Download;

std::string FormatLong(int64_t value) {
  return std::to_string(value);
}

void WriteDloadFile() {
  const DownloadDefinition& d = Download;
  dos::TextWriter out(HomeDir + "DLOADS\\" + d.DloadName + ".DLD");
  out.WriteLine("*******  ZEMPRAL Down LOAD file for " + d.DloadName + " *******");
  out.WriteLine("original selected directory = " + d.DirectorySpec);
  out.WriteLine("source directory to distribute = " + d.SourceDirectory);
  out.WriteLine(d.CreateDirectory ? "create directory" : "do not create directory");
  out.WriteLine("destination of distribution = " + d.DestinationDirectory);
  // 64-bit: a 32-bit total turns negative past 2 GiB.
  int64_t total = 0;
  // The total stands above the entries in the file, so it takes a pass of its own.
  for (int16_t i = 0; i < Catalogue.Count; ++i) {
    total += CatalogueLineSize(Catalogue.Entries[i]->Line);
  }
  out.WriteLine("required space=" + FormatLong(total) + " of " + std::to_string(Catalogue.Count) +
                " files");
  out.WriteLine("");
  for (int16_t i = 0; i < Catalogue.Count; ++i) {
    const CatalogueEntry& e = *Catalogue.Entries[i];
    // Both prefixes are three characters wide, which keeps the columns aligned.
    out.WriteLine((e.Mark == ' ' ? "   " : " K ") + e.Line);
  }
  out.Close();
  // Comes after Close, so an exception while writing leaves the entries in place.
  EmptyCatalogue();
}

void ResetDownloadDefinition() {
  Download = DownloadDefinition{};
}
