// The two name lists the file-open dialog shows for the current directory, and the drive
// entries among them.
#pragma once

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "platform/collections.h"

// Names as the dialog shows them, in order, each with the host name it stands for, so that a
// choice opens that very entry even when another shows alike (a twin differing in case, or in
// characters CP437 lacks). Holds every name of a directory, however many.
class TNameList : public TCollection {
 public:
  explicit TNameList(int count = 0) : TCollection(count > 0 ? count : 1, 300, INT_MAX) {}
  // Appended in the order given.
  void Add(std::string shown, std::string native);
  // "" for a drive entry.
  std::string NativeAt(int index) const;

 private:
  // Host names only where they differ from the name shown: a USERIDS the console wrote holds
  // upper-case names alike on both sides, and a list of 100,000 need not hold them twice.
  std::vector<std::pair<int, std::string>> differing_;
};

struct DirectoryLists {
  // Subdirectories (".." included, "." left out) and one drive entry per drive.
  std::unique_ptr<TNameList> DirList;
  // Names matching the mask that are neither directories nor volume labels.
  std::unique_ptr<TNameList> FileList;
};

// "[X:]": sets a drive apart from directory names, which never hold brackets.
std::string DriveEntry(char letter);

// Fresh sorted lists for the current drive and directory; hidden and system entries are
// found too. A:, B: are always listed and never touched; C: to Z: are listed when they
// exist. The current drive and directory are the same afterwards. Every name is listed; a
// directory that could not be read to its end gives what was read.
DirectoryLists ReadDirectory(const std::string& mask);

// Text without any "[" or "]": "[C:]" gives "C:", other names come back unchanged.
std::string StripBrackets(const std::string& text);
