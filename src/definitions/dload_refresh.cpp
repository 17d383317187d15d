/*
 * Compares the files a DLOAD lists with its directory as it is now, and readies the shared
 * Download and Catalogue for a save. RefreshDload builds the catalogue, lets MatchListedFiles mark
 * the listed entries, compacts it, then has MarkKeyFiles mark the key files. Both marking steps
 * restart SelectedCount, so each count must be read before the next step.
 */
#include "definitions/dload_refresh.h"

std::set<std::string> ListedNames(const DloadFileContents& read, bool keysOnly) {
  std::set<std::string> names;
  for (const ListedFile& f : read.Files)
    if (!keysOnly || f.Key) names.insert(f.Name);
  return names;
}

ListedFilesFate MatchListedFiles(const DloadFileContents& read, const CatalogueLeftOut& left) {
  ListedFilesFate fate;
  std::set<std::string> inCatalogue;
  Catalogue.SelectedCount = 0;
  for (int16_t i = 0; i < Catalogue.Count; ++i)
    inCatalogue.insert(CatalogueName(Catalogue.Entries[i]->Line));
  for (const ListedFile& f : read.Files) {
    if (inCatalogue.count(f.Name)) continue;
    auto why = left.Watched.find(f.Name);
    if (why == left.Watched.end()) {
      fate.Gone.push_back(f.Name);
    } else if (why->second == LeftOutKind::BeyondLimit) {
      fate.BeyondLimit.push_back(f.Name);
    } else {
      fate.LeftOut.push_back(f.Name);
    }
  }
  for (int16_t i = 0; i < Catalogue.Count; ++i) {
    CatalogueEntry& e = *Catalogue.Entries[i];
    const std::string name = CatalogueName(e.Line);
    // The first match wins: a name listed twice marks and counts its entry once, and the first
    // listing's details decide whether it is Changed.
    for (const ListedFile& f : read.Files) {
      if (f.Name != name) continue;
      e.Mark = SelectionMark;
      ++Catalogue.SelectedCount;
      if (CatalogueDetails(e.Line) != f.Details) fate.Changed.push_back(name);
      break;
    }
  }
  return fate;
}

void MarkKeyFiles(const std::set<std::string>& keys) {
  Catalogue.SelectedCount = 0;
  for (int16_t i = 0; i < Catalogue.Count; ++i) {
    if (keys.count(CatalogueName(Catalogue.Entries[i]->Line))) {
      Catalogue.Entries[i]->Mark = SelectionMark;
      ++Catalogue.SelectedCount;
    }
  }
}

DloadRefreshResult RefreshDload(const std::string& name, const DloadFileContents& read) {
  DloadRefreshResult r;
  Download = read.Definition;
  // Set after the copy, since read.Definition carries no DloadName and would blank it.
  Download.DloadName = name;
  const std::set<std::string> listed = ListedNames(read, false);
  const CatalogueLeftOut left = BuildCatalogue(Download.DirectorySpec, &listed);
  if (Catalogue.Count == 0) {
    r.Result = DloadRefreshResult::NothingFound;
    return r;
  }
  r.Fate = MatchListedFiles(read, left);
  if (Catalogue.SelectedCount == 0) {
    r.Result = DloadRefreshResult::NoFile;
    EmptyCatalogue();
    return r;
  }
  CompactCatalogue();
  // Key marks wait for the compaction: until then the same Mark and count tell which files are
  // listed at all.
  MarkKeyFiles(ListedNames(read, true));
  if (Catalogue.SelectedCount == 0) {
    r.Result = DloadRefreshResult::NoKeyFile;
    EmptyCatalogue();
  }
  return r;
}
