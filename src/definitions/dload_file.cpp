#include "definitions/dload_file.h"

#include "definitions/catalogue.h"
#include "definitions/home_dir.h"
#include "dos/text_file.h"

DownloadDefinition Download;

std::string FormatLong(int64_t value) {
  return std::to_string(value);
}

dos::DosPath DloadFilePath(const std::string& name) {
  return HomePath("DLOADS\\" + name + ".DLD");
}

void WriteDloadFile() {
  WriteDloadFileTo(DloadFilePath(Download.DloadName), nullptr);
}

void WriteDloadFileTo(const dos::DosPath& target, const dos::FileStamp* expected) {
  const DownloadDefinition& d = Download;
  dos::TextWriter out(target);
  out.WriteLine("*******  ZEMPRAL Down LOAD file for " + d.DloadName + " *******");
  out.WriteLine("original selected directory = " + d.DirectorySpec);
  out.WriteLine("source directory to distribute = " + d.SourceDirectory);
  out.WriteLine(d.CreateDirectory ? "create directory" : "do not create directory");
  out.WriteLine("destination of distribution = " + d.DestinationDirectory);
  // 64-bit: a 32-bit total turns negative past 2 GiB.
  int64_t total = 0;
  for (int16_t i = 0; i < Catalogue.Count; ++i) {
    total += CatalogueLineSize(Catalogue.Entries[i]->Line);
  }
  out.WriteLine("required space=" + FormatLong(total) + " of " + std::to_string(Catalogue.Count) +
                " files");
  out.WriteLine("");
  for (int16_t i = 0; i < Catalogue.Count; ++i) {
    const CatalogueEntry& e = *Catalogue.Entries[i];
    out.WriteLine((e.Mark == ' ' ? "   " : " K ") + e.Line);
  }
  out.Close(expected);
  EmptyCatalogue();
}

void ResetDownloadDefinition() {
  Download = DownloadDefinition{};
}
