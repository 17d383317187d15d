#include "filedlg/read_directory.h"

#include <algorithm>
#include <utility>

#include "dos/attributes.h"
#include "dos/drives.h"
#include "dos/search.h"
#include "dos/wildcard.h"

std::string DriveEntry(char letter) {
  return std::string{'[', letter, ':', ']'};
}

DirectoryLists ReadDirectory(const std::string& mask) {
  using Name = std::pair<std::string, std::string>;  // shown, native
  std::vector<Name> dirs;
  dirs.push_back({DriveEntry('A'), ""});
  dirs.push_back({DriveEntry('B'), ""});
  const char saved = dos::CurrentDrive();
  (void)dos::IOResult();  // an error left pending elsewhere must not hide drive C
  for (char x = 'C'; x <= 'Z'; ++x) {
    // Making a drive current leaves every drive's own directory as it was, so switching
    // back to the saved drive restores the directory too, without naming it.
    dos::ChDir(std::string{x, ':'});
    if (dos::IOResult() == 0) dirs.push_back({DriveEntry(x), ""});
  }
  dos::ChDir(std::string{saved, ':'});
  (void)dos::IOResult();

  // One listing of the directory gives both lists, already in order: it needs no stat where
  // the directory tells directories from files, so a large USERIDS opens at once.
  dos::Listing listing;
  dos::ListDirectory("*.*", dos::AnyFile, listing);
  size_t files = 0;
  for (const auto& e : listing.Entries)
    files += !(e.Attr & (dos::Directory | dos::VolumeID)) && dos::MatchesWildcard(mask, e.Name);
  DirectoryLists lists;
  lists.FileList = std::make_unique<TNameList>(int(files));
  for (auto& e : listing.Entries) {
    if (e.Attr & dos::Directory) {
      if (e.Native != ".") dirs.push_back({std::move(e.Name), std::move(e.Native)});
    } else if (!(e.Attr & dos::VolumeID) && dos::MatchesWildcard(mask, e.Name)) {
      lists.FileList->Add(std::move(e.Name), std::move(e.Native));
    }
  }
  std::sort(dirs.begin(), dirs.end());
  lists.DirList = std::make_unique<TNameList>(int(dirs.size()));
  for (auto& [shown, native] : dirs) lists.DirList->Add(std::move(shown), std::move(native));
  return lists;
}

std::string StripBrackets(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '[' && c != ']') out += c;
  return out;
}
