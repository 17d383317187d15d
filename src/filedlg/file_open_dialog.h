// The file-open dialog: files matching a mask beside the subdirectories and drives of the
// current directory; choosing a directory or drive moves there, choosing a file ends it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/tv.h"

class ListPanel;

// Commands private to the dialog, above the registry's range.
constexpr uint16_t cmFileHighlighted = 1001;  // file panel focus moved; not acted on
constexpr uint16_t cmDirectoryPicked = 1002;  // info: the chosen directory or drive entry
constexpr uint16_t cmListReplace = 1003;      // info: the receiving panel's new list
constexpr uint16_t cmFilePicked = 1005;       // info: the chosen file name

class FileOpenDialog : public TDialog {
 public:
  // Pattern: a DOS pattern, optionally after a directory to start in ("*.id",
  // "C:\ADMIN\USERIDS\*.ID"). The current drive and directory are restored on destruction.
  FileOpenDialog(const std::string& pattern, const std::string& title);
  ~FileOpenDialog() override;
  void HandleEvent(TEvent& event) override;

  // Fresh DirList and FileList for the current directory.
  void ReadDirectory();
  // FileName as a full upper-case path in the current directory; with no file chosen, the
  // directory itself ending in "\". Never cut short: a long path stays whole.
  std::string GetFileName() const;

  std::string FileName;
  std::unique_ptr<TStringCollection> DirList;
  std::unique_ptr<TStringCollection> FileList;
  ListPanel* DirPanel = nullptr;
  ListPanel* FilePanel = nullptr;
  std::string SavedDir;
  std::string Mask;

 private:
  void DirectoryPicked(const std::string& entry);
  void FilePicked(const std::string& name);
};

// Runs the dialog on the desktop. Gives the full path of the chosen file, the directory shown
// ending in "\" when OK was used without choosing a file, or "" when cancelled or when the
// dialog could not be built. Only the two-list form exists; `variant` is accepted for callers
// and ignored. The current drive and directory are the same afterwards.
std::string OpenFileDialog(const std::string& pattern, const std::string& title, bool variant);
