// Check definitions: reads every USERIDS\*.ID and DLOADS\*.DLD below HomeDir and tells what is
// wrong with them, writing nothing.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dos/search.h"

struct ClientIdDefinition;

struct CheckProblem {
  std::string File;  // as shown below HomeDir: "USERIDS\A.ID", "DLOADS\TOOLS.DLD"
  std::string Kind;  // for scripts: unreadable, invalid-name, device-name, control-name,
                     // no-password, missing-dload, device-dload, control-characters, drops,
                     // layout, directory-gone, file-gone, file-changed, total, unused
  std::string Text;  // for a reader
};

// One file a step, so that a window can show how far it got and stop on Esc. The ID files go
// first (they tell which DLOADs are named), then the DLOAD files; each in name order, so the
// problems come grouped by file in that order.
class DefinitionCheck {
 public:
  // Lists both folders; a missing folder is itself a problem.
  DefinitionCheck();

  bool Done() const { return next_ >= ids_.size() + dloads_.size(); }
  // Checks the next file.
  void Step();
  // Every file at once.
  void Run() {
    while (!Done()) Step();
  }

  size_t FilesDone() const { return next_; }
  size_t FilesTotal() const { return ids_.size() + dloads_.size(); }
  size_t IdFiles() const { return ids_.size(); }
  size_t DloadFiles() const { return dloads_.size(); }
  const std::vector<CheckProblem>& Problems() const { return problems_; }
  // "412 ID files, 37 DLOAD files: 5 problems".
  std::string Summary() const;

 private:
  struct Found {
    std::string shown;
    dos::DosPath path;
    bool controlName = false;  // its name holds control characters
  };
  // A file of a listing as it is checked: a path is made only then, so that a check of 100,000
  // files does not hold 100,000 paths.
  static Found At(const char* folder, const dos::Listing& listing, size_t entry);
  bool CheckFileName(const Found& f, const std::string& base);
  void CheckId(const Found& f);
  void CheckIdValues(const std::string& shown, const ClientIdDefinition& record);
  void CheckDload(const Found& f);
  void Problem(const std::string& file, const char* kind, const std::string& text);
  // The files of a directory by shown name, listed once however many DLOADs name it.
  const std::map<std::string, size_t>* FilesOf(const std::string& spec,
                                               const dos::Listing** listing);

  dos::Listing idListing_, dloadListing_;
  std::vector<size_t> ids_, dloads_;  // the files' entries of those listings
  std::set<std::string> dloadNames_;  // the DLOAD files there are
  std::set<std::string> named_;       // the DLOADs some ID names
  size_t next_ = 0;
  std::vector<CheckProblem> problems_;
  struct Directory {
    dos::Listing listing;
    std::map<std::string, size_t> byName;
  };
  std::map<std::string, Directory> directories_;  // by native path
};
