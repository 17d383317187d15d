#include "filedlg/file_open_dialog.h"

#include <new>

#include "dos/drives.h"
#include "dos/paths.h"
#include "filedlg/framed_button.h"
#include "filedlg/list_panel.h"
#include "filedlg/read_directory.h"

namespace {

// Only a whole drive entry "[X:]" is a drive; a host directory may itself carry brackets in
// its name and must still be entered by that name.
bool IsDriveEntry(const std::string& entry) {
  return entry.size() == 4 && entry[0] == '[' && entry[2] == ':' && entry[3] == ']';
}

// The panel's focused item, checked against the text the choice reported: -1 when they
// disagree or the list is empty.
int ChosenIndex(const ListPanel* panel, const TNameList* list, const std::string& text) {
  if (!list) return -1;
  const int index = panel->ListBox->FocusedIndex;
  const std::string* shown = list->At(index);
  list->Status = 0;
  return shown && *shown == text ? index : -1;
}

// Hands `list` to `panel` by its new-list broadcast; the panel disposes of the list it showed.
// Gives the list the panel shows now, or nullptr if it did not take it.
TNameList* GiveList(ListPanel* panel, std::unique_ptr<TNameList> list) {
  TNameList* given = list.get();
  std::unique_ptr<TCollection> info = std::move(list);
  Message(panel, evBroadcast, cmListReplace, &info);
  return info ? nullptr : given;
}

}  // namespace

FileOpenDialog::FileOpenDialog(const std::string& pattern, const std::string& title)
    : TDialog(TRect(12, 5, 68, 17), title) {
  EventMask |= evBroadcast;
  SavedDir = dos::CurrentDirPath();
  std::string dir, name, ext;
  dos::FSplit(pattern, dir, name, ext);
  Mask = name + ext;
  if (!dir.empty()) {
    dos::ChDir(dir);
    (void)dos::IOResult();  // not there: start where we are, with nothing left pending
  }
  DirectoryLists lists = ::ReadDirectory(Mask);
  DirList = lists.DirList.get();
  FileList = lists.FileList.get();
  FilePanel =
      Insert(std::make_unique<ListPanel>(TRect(5, 2, 20, 10), "File:", std::move(lists.FileList),
                                         cmFilePicked, cmFileHighlighted, cmListReplace));
  DirPanel = Insert(std::make_unique<ListPanel>(TRect(23, 2, 38, 10),
                                                "Directory:", std::move(lists.DirList),
                                                cmDirectoryPicked, 0, cmListReplace));
  Insert(std::make_unique<FramedButton>(TRect(41, 3, 53, 6), "~O~K", cmOK, bfDefault));
  Insert(std::make_unique<FramedButton>(TRect(41, 7, 53, 10), "~C~ancel", cmCancel, bfNormal));
  FilePanel->Select();
}

FileOpenDialog::~FileOpenDialog() {
  dos::ChDir(SavedDir);
  (void)dos::IOResult();
}

void FileOpenDialog::HandleEvent(TEvent& event) {
  TDialog::HandleEvent(event);
  if (event.What != evBroadcast || event.Message.InfoPtr == nullptr) return;
  switch (event.Message.Command) {
    case cmDirectoryPicked:
      DirectoryPicked(*static_cast<const std::string*>(event.Message.InfoPtr));
      ClearEvent(event);
      break;
    case cmFilePicked:
      FilePicked(*static_cast<const std::string*>(event.Message.InfoPtr));
      ClearEvent(event);
      break;
    default:
      break;
  }
}

void FileOpenDialog::DirectoryPicked(const std::string& entry) {
  const int index = ChosenIndex(DirPanel, DirList, entry);
  if (entry.empty() || index < 0) return;
  const dos::DosPath before = dos::CurrentDirPath();
  const std::string& native = DirList->NativeAt(index);
  if (IsDriveEntry(entry) && native.empty()) {
    dos::ChDir(StripBrackets(entry));
  } else {
    // The very directory listed: its host name, never a lookup of the name shown.
    dos::ChDir(before.HostEntry(native, true));
  }
  if (dos::IOResult() != 0) {
    // A failed change changes nothing; going back is only a safeguard.
    dos::ChDir(before);
    (void)dos::IOResult();
    return;
  }
  DirectoryLists lists = ::ReadDirectory(Mask);
  DirList = GiveList(DirPanel, std::move(lists.DirList));
  FileList = GiveList(FilePanel, std::move(lists.FileList));
}

void FileOpenDialog::FilePicked(const std::string& name) {
  // Enter or a double click in an empty list reports no name: nothing to choose. The dialog
  // never ends with a name its list does not show.
  const int index = ChosenIndex(FilePanel, FileList, name);
  if (name.empty() || index < 0) return;
  FileName = name;
  fileNative_ = FileList->NativeAt(index);
  TEvent ok;
  ok.What = evCommand;
  ok.Message.Command = cmOK;
  ok.Message.InfoPtr = nullptr;
  PutEvent(ok);
}

dos::DosPath FileOpenDialog::GetFileName() const {
  dos::DosPath here = dos::CurrentDirPath();
  if (FileName.empty()) return here;
  return here.HostEntry(fileNative_);
}

dos::DosPath OpenFileDialog(const std::string& pattern, const std::string& title, bool variant) {
  (void)variant;
  dos::DosPath result;
  std::unique_ptr<FileOpenDialog> dialog;
  const dos::DosPath before = dos::CurrentDirPath();
  try {
    dialog = std::make_unique<FileOpenDialog>(pattern, title);
  } catch (const std::bad_alloc&) {
    dos::ChDir(before);  // the half-built dialog may have moved already
    (void)dos::IOResult();
    return result;
  }
  if (TProgram::Application->ValidView(dialog.get()) == nullptr) return result;
  if (TProgram::DeskTop->ExecView(dialog.get()) != cmCancel) result = dialog->GetFileName();
  dialog.reset();
  return result;
}
