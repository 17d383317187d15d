#include "filedlg/read_directory.h"

#include <algorithm>
#include <utility>

#include "dos/attributes.h"
#include "dos/drives.h"
#include "dos/search.h"
#include "dos/wildcard.h"

void TNameList::Add(std::string shown, std::string native) {
  const int index = Count();
  const bool same = native == shown;
  if (Insert(std::move(shown)) && !same) differing_.emplace_back(index, std::move(native));
}

std::string TNameList::NativeAt(int index) const {
  auto it = std::lower_bound(differing_.begin(), differing_.end(), index,
                             [](const auto& d, int i) { return d.first < i; });
  if (it != differing_.end() && it->first == index) return it->second;
  const std::string* shown = At(index);
  Status = 0;
  return shown ? *shown : std::string();
}

std::string DriveEntry(char letter) {
  return std::string{'[', letter, ':', ']'};
}

DirectoryLists ReadDirectory(const std::string& mask) {
  using Name = std::pair<std::string, std::string>;  // shown, native
  std::vector<Name> dirs;
  dirs.emplace_back(DriveEntry('A'), "");
  dirs.emplace_back(DriveEntry('B'), "");
  const char saved = dos::CurrentDrive();
  (void)dos::IOResult();  // an error left pending elsewhere must not hide drive C
  for (char x = 'C'; x <= 'Z'; ++x) {
    // Making a drive current leaves every drive's own directory as it was, so switching
    // back to the saved drive restores the directory too, without naming it.
    dos::ChDir(std::string{x, ':'});
    if (dos::IOResult() == 0) dirs.emplace_back(DriveEntry(x), "");
  }
  dos::ChDir(std::string{saved, ':'});
  (void)dos::IOResult();

  // One listing of the directory gives both lists, already in order: it needs no stat where
  // the directory tells directories from files, so a large USERIDS opens at once.
  dos::Listing listing;
  dos::ListDirectory("*.*", dos::AnyFile, listing);
  const bool everything = mask == "*" || mask == "*.*";
  std::vector<bool> isFile(listing.size());
  size_t files = 0;
  for (size_t i = 0; i < listing.size(); ++i) {
    isFile[i] = !(listing.Attr(i) & (dos::Directory | dos::VolumeID)) &&
                (everything || dos::MatchesWildcard(mask, listing.Name(i)));
    files += isFile[i];
  }
  DirectoryLists lists;
  lists.FileList = std::make_unique<TNameList>(int(files));
  for (size_t i = 0; i < listing.size(); ++i) {
    if (isFile[i]) {
      lists.FileList->Add(std::string(listing.Name(i)), std::string(listing.Native(i)));
    } else if ((listing.Attr(i) & dos::Directory) && listing.Native(i) != ".") {
      dirs.emplace_back(listing.Name(i), listing.Native(i));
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
