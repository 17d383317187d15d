// A DLOAD's directory read again, as Edit existing DLOAD reads it: the catalogue built anew
// from the DLOAD's directory specification, the files it lists marked where they still are,
// with their new size and date, and their key marks kept. Edit existing DLOAD shows each step;
// RefreshDload takes every answer as the file gives it, as Enter through that wizard does.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "definitions/catalogue.h"
#include "definitions/dload_file.h"

// What became of the files a DLOAD lists, by name ("PROG.EXE").
struct ListedFilesFate {
  std::vector<std::string> Gone;         // no longer in the directory
  std::vector<std::string> LeftOut;      // not DOS names, or case twins
  std::vector<std::string> BeyondLimit;  // past the first 512 files
  std::vector<std::string> Changed;      // still there, with another size or date
};

// The names of the files `read` lists; only its key files with `keysOnly`.
std::set<std::string> ListedNames(const DloadFileContents& read, bool keysOnly);

// Marks the catalogue's entries that `read` lists (SelectedCount counts them), the catalogue
// just built with ListedNames(read) watched into `left`.
ListedFilesFate MatchListedFiles(const DloadFileContents& read, const CatalogueLeftOut& left);

// After compaction: marks the entries named in `keys` (SelectedCount counts them).
void MarkKeyFiles(const std::set<std::string>& keys);

struct DloadRefreshResult {
  enum Outcome {
    Ready,         // Download and the catalogue hold what a save writes
    NothingFound,  // the directory specification matches no file (or is gone)
    NoFile,        // none of the files listed is left
    NoKeyFile,     // none of the key files is left
  } Result = Ready;
  ListedFilesFate Fate;
};

// Reads the directory of the DLOAD `name`, whose file gave `read`, again, and fills Download
// and the catalogue as Edit existing DLOAD does when every answer is kept. Throws
// dos::RunError 161 where the directory cannot be read to its end.
DloadRefreshResult RefreshDload(const std::string& name, const DloadFileContents& read);
