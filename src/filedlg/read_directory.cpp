#include "filedlg/read_directory.h"

#include <vector>

#include "dos/attributes.h"
#include "dos/drives.h"
#include "dos/search.h"
#include "dos/wildcard.h"

namespace {

constexpr int DirListLimit = 50, DirListDelta = 50;
constexpr int FileListLimit = 300, FileListDelta = 300;

}  // namespace

std::string DriveEntry(char letter) {
  return std::string{'[', letter, ':', ']'};
}

DirectoryLists ReadDirectory(const std::string& mask) {
  DirectoryLists lists;
  lists.DirList = std::make_unique<TStringCollection>(DirListLimit, DirListDelta);
  lists.FileList = std::make_unique<TStringCollection>(FileListLimit, FileListDelta);
  TStringCollection& dirs = *lists.DirList;
  TStringCollection& files = *lists.FileList;

  // The drives go in first: in a directory with more names than a list holds, the way to
  // another drive and ".." must still be there. The list is sorted, so the order it shows
  // is the same whatever goes in first.
  dirs.Insert(DriveEntry('A'));
  dirs.Insert(DriveEntry('B'));
  const char saved = dos::CurrentDrive();
  (void)dos::IOResult();  // an error left pending elsewhere must not hide drive C
  for (char x = 'C'; x <= 'Z'; ++x) {
    // Making a drive current leaves every drive's own directory as it was, so switching
    // back to the saved drive restores the directory too, without naming it.
    dos::ChDir(std::string{x, ':'});
    if (dos::IOResult() == 0) dirs.Insert(DriveEntry(x));
  }
  dos::ChDir(std::string{saved, ':'});
  (void)dos::IOResult();

  // One pass over the directory gives both lists: the search matches names with the same
  // wildcard rule as a second search for the mask would, at half the cost.
  dos::SearchRec rec;
  std::vector<std::string> subdirs;
  for (dos::FindFirst("*.*", dos::AnyFile, rec); dos::DosError == 0; dos::FindNext(rec)) {
    if (rec.Attr & dos::Directory) {
      if (rec.Name == "..")
        dirs.Insert(rec.Name);
      else if (rec.Name != ".")
        subdirs.push_back(rec.Name);
    } else if (!(rec.Attr & dos::VolumeID) && dos::MatchesWildcard(mask, rec.Name)) {
      files.Insert(rec.Name);
    }
  }
  for (auto& name : subdirs) dirs.Insert(std::move(name));
  dirs.Status = 0;
  files.Status = 0;
  return lists;
}

std::string StripBrackets(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '[' && c != ']') out += c;
  return out;
}
