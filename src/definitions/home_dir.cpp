/*
 * Keeps the directory from which definition paths start, and turns a folder and a DOS name into a
 * file opened beneath that folder. HomeDir is shared state, so SetHomeDir must run before the
 * calls that build on it. DefinitionFolder opens a folder, DefinitionFile and FileInFolder pair it
 * with a name, and RefusedLinkMessage tests the file so found.
 */
#include "definitions/home_dir.h"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "dos/host.h"
#include "dos/run_error.h"
#include "dos/text_file.h"

dos::DosPath HomeDir;

void SetHomeDir(const dos::DosPath& dir) {
  int err = 0;
  auto r = dos::ResolveDosPath(dir, false, &err);
  if (r && r->IsDirectory) {
    HomeDir = dos::HostPathOf(*r);
    return;
  }
  std::string text = dir.Text();
  if (!text.empty() && text.back() != '\\') text += '\\';
  HomeDir = dos::DosPath(text);
}

dos::DosPath ProgramDirectory() {
  const dos::DosPath program = dos::ProgramHostPath();
  return program.IsHost() ? program.Parent() : dos::DosPath();
}

dos::DosPath HomePath(const std::string& typed) {
  return HomeDir.Join(typed);
}

void CheckDefinitionFolder(const std::string& folder, FolderUse use) {
  const dos::DosPath path = HomePath(folder);
  int err = 0;
  auto r = dos::ResolveDosPath(path, false, &err);
  // Something found that is no directory gives 3 (path not found), and so does error 2 (file not
  // found); other codes pass unchanged.
  if (!r || !r->IsDirectory) throw dos::RunError(r ? 3 : (err == 2 ? 3 : err), path);
  // Creating a file in a directory needs both write and search permission on it.
  if (use == FolderUse::Write && dos::CurrentHost().Access(r->Native.c_str(), W_OK | X_OK) != 0)
    throw dos::RunError(dos::DosCodeFromErrno(errno, dos::IoStep::OpenFile), path);
}

std::shared_ptr<const dos::Folder> DefinitionFolder(const std::string& folder) {
  return std::make_shared<const dos::Folder>(HomePath(folder));
}

dos::FolderFile DefinitionFile(std::shared_ptr<const dos::Folder> folder, std::string_view typed) {
  // Taken before the move below, which leaves `folder` null.
  std::string name = folder->NameOf(typed);
  return {std::move(folder), std::move(name)};
}

std::optional<dos::FolderFile> FileInFolder(const std::string& folder, const dos::DosPath& path) {
  std::shared_ptr<const dos::Folder> opened;
  try {
    opened = DefinitionFolder(folder);
  } catch (const dos::RunError&) {
    return std::nullopt;
  }
  auto name = dos::NameIn(*opened, path);
  if (!name) return std::nullopt;
  return dos::FolderFile{std::move(opened), std::move(*name)};
}

std::string RefusedLinkMessage(const std::string& folder, const dos::DosPath& path) {
  auto file = FileInFolder(folder, path);
  if (!file) return "";
  try {
    // Called for its exception alone; errors other than a refused link go on to the caller.
    dos::StampOf(*file);
  } catch (const dos::RefusedLink&) {
    return file->Shown() + "\ris a symbolic link,\rnot followed in " + folder +
           ":\rnothing is read";
  }
  return "";
}
