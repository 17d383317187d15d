// Check definitions: reads every USERIDS\*.ID and DLOADS\*.DLD below HomeDir and tells what is
// wrong with them, writing nothing. It also tells what a save would not follow or what could
// harm: symbolic links that lead out of a folder, ID files that every local user can read, and
// temporary files an interrupted save left (looked for while it holds the folder's lock, so
// that a save under way is never taken for one).
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dos/folder.h"
#include "dos/folder_lock.h"
#include "dos/search.h"

struct ClientIdDefinition;

struct CheckProblem {
  std::string File;   // as shown below HomeDir: "USERIDS\A.ID", "DLOADS\TOOLS.DLD"
  std::string Kind;   // for scripts: unreadable, invalid-name, device-name, control-name,
                      // no-password, missing-dload, device-dload, control-characters, drops,
                      // layout, directory-gone, file-gone, file-changed, total, unused, link,
                      // readable-by-others, temporary-file, not-checked
  std::string Text;   // for a reader
  std::string Id;     // the ID whose file it is, where it is one ("" otherwise)
  std::string Dload;  // the DLOAD it is about: its file's, or the one an ID file names
};

// One file a step, so that a window can show how far it got and stop on Esc. The ID files go
// first (they tell which DLOADs are named), then the DLOAD files; each in name order, so the
// problems come grouped by file in that order.
class DefinitionCheck {
 public:
  // Lists both folders; a missing folder is itself a problem.
  DefinitionCheck();

  bool Done() const { return scanned_ == 2 && next_ >= ids_.size() + dloads_.size(); }
  // Checks the next file.
  void Step();
  // Every file at once.
  void Run() {
    while (!Done()) Step();
  }

  // Each problem goes to `sink` as it is found rather than into Problems(): a report of a
  // large installation is written as it goes, not held.
  // Those found already (a folder that cannot be read) go to it at once.
  void SendProblemsTo(std::function<void(const CheckProblem&)> sink);

  size_t FilesDone() const { return next_; }
  size_t FilesTotal() const { return ids_.size() + dloads_.size(); }
  size_t IdFiles() const { return ids_.size(); }
  size_t DloadFiles() const { return dloads_.size(); }
  const std::vector<CheckProblem>& Problems() const { return problems_; }
  size_t ProblemCount() const { return problemCount_; }
  // "412 ID files, 37 DLOAD files: 5 problems".
  std::string Summary() const;

 private:
  struct Found {
    std::string Shown;
    dos::FolderFile File;
    bool ControlName = false;  // its name holds control characters
  };
  // A file of a listing as it is checked: its name is taken only then, so that a check of
  // 100,000 files does not hold 100,000 names twice.
  static Found At(const char* folder, const std::shared_ptr<const dos::Folder>& opened,
                  const dos::Listing& listing, size_t entry);
  bool CheckFileName(const Found& f, const std::string& base);
  // Looks through a folder, holding its lock, for what the listing does not show: temporary
  // files and links to nothing. False while another holds the lock (it is tried again, for up
  // to dos::LockWait(); after that its temporary files are told as not looked for).
  bool Scan(const char* folder, const std::shared_ptr<const dos::Folder>& opened);
  void CheckId(const Found& f);
  void CheckIdValues(const std::string& shown, const ClientIdDefinition& record);
  void CheckDload(const Found& f);
  void Problem(const std::string& file, const char* kind, const std::string& text,
               const std::string& dload = "");
  // Runs `read` on the file; one that cannot be read, or a link not followed, is told as its
  // problem, and false given.
  bool Read(const Found& f, const std::function<void()>& read);
  // The files of a directory by shown name, listed once however many DLOADs name it.
  const std::map<std::string, size_t>* FilesOf(const std::string& spec,
                                               const dos::Listing** listing);

  dos::Listing idListing_, dloadListing_;
  std::shared_ptr<const dos::Folder> idFolder_, dloadFolder_;  // none where missing
  int scanned_ = 0;                                            // folders looked through
  std::chrono::steady_clock::time_point scanSince_{};
  std::vector<size_t> ids_, dloads_;  // the files' entries of those listings
  std::set<std::string> dloadNames_;  // the DLOAD files there are
  std::set<std::string> named_;       // the DLOADs some ID names
  size_t next_ = 0;
  std::vector<CheckProblem> problems_;
  size_t problemCount_ = 0;
  std::function<void(const CheckProblem&)> sink_;
  struct Directory {
    dos::Listing Listing;
    std::map<std::string, size_t> ByName;
  };
  std::map<std::string, Directory> directories_;  // by native path
};
