/*
 * Finds the definition files of a folder and tells the user about failures. The FolderFiles
 * constructor lists the folder once and keeps the names an ID or DLOAD can have; callers walk them
 * by index and ask File for one when they need it. ReportFailure turns an error into a one-line
 * note, and Unreadable adds the exit status of the first, so a run can go on and still end with an
 * error.
 */
#include "ctl/folder_files.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "ctl/failure.h"
#include "definitions/home_dir.h"
#include "definitions/id_file.h"

std::string NativeShown(const dos::DosPath& path) {
  return Printable(dos::NativeText(path));
}

std::string NativeOf(const dos::FolderFile& file) {
  const std::string& dir = file.In->Native();
  // A slash is added only where the folder does not end in one, so "/" gives "/CLIENT7.ID", not
  // "//CLIENT7.ID".
  return Printable(dir + (!dir.empty() && dir.back() == '/' ? "" : "/") + file.Name);
}

namespace {

// Why a folder we may not read is closed to us: "open to root and the group zempral only
// (mode 2770)".
std::string ClosedFolder(const std::string& native) {
  // Gives "" unless the path is an existing directory that we may not both read and search, so a
  // refused file gets no hint about its folder.
  struct stat st {};
  if (native.empty() || stat(native.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
      access(native.c_str(), R_OK | X_OK) == 0)
    return "";
  const struct passwd* pw = getpwuid(st.st_uid);
  const struct group* gr = getgrgid(st.st_gid);
  char mode[8];
  std::snprintf(mode, sizeof mode, "%o", unsigned(st.st_mode & 07777));
  const std::string group = gr ? gr->gr_name : std::to_string(st.st_gid);
  return "; the folder is open to " + (pw ? std::string(pw->pw_name) : std::to_string(st.st_uid)) +
         " and the group " + group + " only (mode " + mode + "): ask to be put in " + group;
}

}  // namespace

void ReportFailure(const dos::RunError& e) {
  const std::string where = e.Native.empty() ? Utf8(e.Path) : e.Native;
  Note(Printable(where) + ": " + dos::RunErrorMeaning(e.Code) +
       (e.Note.empty() ? std::string() : "; " + e.Note) +
       (e.Code == 5 ? ClosedFolder(e.Native) : std::string()));
}

std::unique_ptr<dos::FolderLock> HoldLock(const dos::Folder& folder) {
  auto lock = std::make_unique<dos::FolderLock>(folder);
  if (!lock->Take()) Refuse(EX_TEMPFAIL, lock->BusyText() + "; try again");
  return lock;
}

FolderFiles::FolderFiles(const char* folder, const char* extension)
    : folder_(DefinitionFolder(folder)) {
  const dos::DosPath dir = HomePath(folder);
  int err = dos::ListDirectory(HomePath(std::string(folder) + "\\*" + extension), 0, listing_);
  if (err == 3) throw dos::RunError(3, dir);
  if (err == 30 || listing_.Fault) throw dos::RunError(161, dir);
  const size_t ext = std::strlen(extension);
  for (size_t i = 0; i < listing_.size(); ++i) {
    std::string_view shown = listing_.Name(i);
    // "CLIENT7.ID" less the 3 characters of ".ID" gives "CLIENT7". Twins are found by looking at
    // the last name kept only, which relies on the listing putting equal names side by side.
    std::string name(shown.substr(0, shown.size() >= ext ? shown.size() - ext : 0));
    if (shown.size() < ext || shown.substr(shown.size() - ext) != extension || !IsValidId(name) ||
        (!found_.empty() && found_.back().first == name)) {
      ++LeftOut;
      continue;
    }
    // The entry's own index is kept because left-out files shift the count: with entry 1 left out,
    // entry 2 becomes found_[1].
    found_.emplace_back(std::move(name), i);
  }
}

dos::FolderFile FolderFiles::File(size_t k) const {
  return {folder_, std::string(listing_.Native(found_[k].second))};
}

void ListNames(Output& out, const FolderFiles& files, bool json) {
  if (json) {
    JsonList list(out);
    for (size_t k = 0; k < files.size(); ++k) list.Add(files.Name(k));
    list.End();
    out << "\n";
  } else {
    for (size_t k = 0; k < files.size(); ++k) out << files.Name(k) << "\n";
  }
}

void TellLeftOut(size_t leftOut, const char* folder, const char* what) {
  if (leftOut)
    Note(std::to_string(leftOut) + (leftOut == 1 ? " file" : " files") + " in " + folder +
         " left out: names no " + what + " can have, or twins of another name in case");
}

void Unreadable::Tell(const dos::RunError& e) {
  ReportFailure(e);
  // ExitOfRunError gives a nonzero status for every code, so 0 means no failure was told.
  if (!Status) Status = ExitOfRunError(e.Code);
}
