#include "ctl/folder_files.h"

#include <cstring>
#include <nlohmann/json.hpp>

#include "ctl/failure.h"
#include "definitions/home_dir.h"
#include "definitions/id_file.h"

void RequireFolder(const char* folder) {
  const dos::DosPath path = HomePath(folder);
  int err = 0;
  auto r = dos::ResolveDosPath(path, false, &err);
  if (!r || !r->IsDirectory) throw dos::RunError(r ? 3 : (err == 2 ? 3 : err), path.Text());
}

std::string NativeShown(const dos::DosPath& path) {
  int err = 0;
  return Printable(dos::ResolvePath(path, true, &err).value_or(Utf8(path.Text())));
}

FolderFiles::FolderFiles(const char* folder, const char* extension) {
  const dos::DosPath dir = HomePath(folder);
  int err = dos::ListDirectory(HomePath(std::string(folder) + "\\*" + extension), 0, listing_);
  if (err == 3) throw dos::RunError(3, dir.Text());
  if (err == 30 || listing_.Fault) throw dos::RunError(161, dir.Text());
  const size_t ext = std::strlen(extension);
  for (size_t i = 0; i < listing_.size(); ++i) {
    std::string_view shown = listing_.Name(i);
    std::string name(shown.substr(0, shown.size() >= ext ? shown.size() - ext : 0));
    if (shown.size() < ext || shown.substr(shown.size() - ext) != extension || !IsValidId(name) ||
        (!found_.empty() && found_.back().first == name)) {
      ++LeftOut;
      continue;
    }
    found_.emplace_back(std::move(name), i);
  }
}

dos::DosPath FolderFiles::Path(size_t k) const {
  std::vector<std::string> names = listing_.Dir.HostNames();
  names.emplace_back(listing_.Native(found_[k].second));
  return dos::DosPath::OfHost(listing_.Dir.HostDrive(), std::move(names));
}

void ListNames(Output& out, const FolderFiles& files, bool json) {
  if (json) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (size_t k = 0; k < files.size(); ++k) list.push_back(files.Name(k));
    out << list.dump(2) << "\n";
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
  dos::ReportRunError(e);
  if (!status) status = ExitOfRunError(e.Code);
}
