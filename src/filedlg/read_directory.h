// The two name lists the file-open dialog shows for the current directory, and the drive
// entries among them.
#pragma once

#include <memory>
#include <string>

#include "platform/collections.h"

struct DirectoryLists {
  // Subdirectories (".." included, "." left out) and one drive entry per drive.
  std::unique_ptr<TStringCollection> DirList;
  // Names matching the mask that are neither directories nor volume labels.
  std::unique_ptr<TStringCollection> FileList;
};

// "[X:]": sets a drive apart from directory names, which never hold brackets.
std::string DriveEntry(char letter);

// Fresh sorted lists for the current drive and directory; hidden and system entries are
// found too. A:, B: are always listed and never touched; C: to Z: are listed when they
// exist. The current drive and directory are the same afterwards. Either list stops at
// MaxCollectionSize names; the drive entries and ".." always find room.
DirectoryLists ReadDirectory(const std::string& mask);

// Text without any "[" or "]": "[C:]" gives "C:", other names come back unchanged.
std::string StripBrackets(const std::string& text);
