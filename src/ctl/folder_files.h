// The definition folders as zemctl reads them: which files of USERIDS or DLOADS are IDs or
// DLOADs, how a run over them goes past a file it cannot read, and how a path is shown.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ctl/output.h"
#include "dos/folder.h"
#include "dos/folder_lock.h"
#include "dos/paths.h"
#include "dos/run_error.h"
#include "dos/search.h"

// A host path as the shell names it.
std::string NativeShown(const dos::DosPath& path);
// A file of a definition folder as the shell names it: "/srv/zempral/USERIDS/CLIENT7.ID".
std::string NativeOf(const dos::FolderFile& file);

// A failed file operation as zemctl tells it, on one line: "zemctl: /srv/zempral/USERIDS:
// path not found", the note after it.
void ReportFailure(const dos::RunError& e);

// The folder's lock, taken (waiting up to dos::LockWait()); where another holds it still, a
// refusal that names the holder (exit 75).
std::unique_ptr<dos::FolderLock> HoldLock(const dos::Folder& folder);

// The files of USERIDS or DLOADS whose names an ID or DLOAD can have, in name order, each name
// once. A file is named only when it is read: a list of 100,000 names needs none.
class FolderFiles {
 public:
  FolderFiles(const char* folder, const char* extension);
  size_t size() const { return found_.size(); }
  const std::string& Name(size_t k) const { return found_[k].first; }
  // The file, to be opened beneath its folder.
  dos::FolderFile File(size_t k) const;

  size_t LeftOut = 0;  // files with other names

 private:
  std::shared_ptr<const dos::Folder> folder_;
  dos::Listing listing_;
  std::vector<std::pair<std::string, size_t>> found_;  // name, entry of the listing
};

// The short form of a list: names only (A-Z, 0-9: the same in UTF-8).
void ListNames(Output& out, const FolderFiles& files, bool json);

// Says how many files a list left out, if any.
void TellLeftOut(size_t leftOut, const char* folder, const char* what);

// A run that goes on past files it cannot read, and ends with the status of the first.
struct Unreadable {
  int Status = 0;
  void Tell(const dos::RunError& e);
};
