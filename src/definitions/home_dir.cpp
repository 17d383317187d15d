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

void CheckDefinitionFolder(const std::string& folder) {
  const dos::DosPath path = HomePath(folder);
  int err = 0;
  auto r = dos::ResolveDosPath(path, false, &err);
  if (!r || !r->IsDirectory) throw dos::RunError(r ? 3 : (err == 2 ? 3 : err), path.Text());
  if (dos::CurrentHost().Access(r->Native.c_str(), W_OK | X_OK) != 0)
    throw dos::RunError(dos::DosCodeFromErrno(errno, dos::IoStep::OpenFile), path.Text());
}

dos::DosPath SaveTargetIn(const std::string& folder, const dos::DosPath& read,
                          const dos::DosPath& elsewhere) {
  if (read.IsHost() && dos::StampOf(read.Parent()).SameFile(dos::StampOf(HomePath(folder))))
    return read;
  return elsewhere;
}
