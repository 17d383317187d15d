// The file-open dialog: files matching a mask beside the subdirectories and drives of the
// current directory; choosing a directory or drive moves there, choosing a file ends it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "dos/paths.h"
#include "filedlg/read_directory.h"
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

  // The chosen file in the current directory, as the host path of that very entry (its text
  // the full upper-case path); with no file chosen, the directory itself, its text ending in
  // "\". Never cut short: a long path stays whole.
  dos::DosPath GetFileName() const;

  std::string FileName;  // as shown
  // The lists the panels show; each panel's list box owns its own.
  TNameList* DirList = nullptr;
  TNameList* FileList = nullptr;
  ListPanel* DirPanel = nullptr;
  ListPanel* FilePanel = nullptr;
  dos::DosPath SavedDir;
  std::string Mask;

 private:
  void DirectoryPicked(const std::string& entry);
  void FilePicked(const std::string& name);

  std::string fileNative_;  // the chosen file's host name
};

// Runs the dialog on the desktop. Gives the chosen file (see GetFileName), the directory shown
// when OK was used without choosing a file, or an empty path when cancelled or when the dialog
// could not be built. Only the two-list form exists; `variant` is accepted for callers and
// ignored. The current drive and directory are the same afterwards.
dos::DosPath OpenFileDialog(const std::string& pattern, const std::string& title, bool variant);
