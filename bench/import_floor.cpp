// The floor of `zemctl id import`, for bench/ctl_bench.py: a plain program that writes the same
// ID files into USERIDS as temporary files, syncs the file system once, renames them into
// place and syncs the folder once. No checks, no locks, no reading; one open, write and close
// a file, as the least any safe batch must do.
//
//     import_floor USERIDS COUNT
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The file zemctl writes for the benchmark's record number i (ctl_bench.py's id_file_bytes).
std::string IdFile(const std::string& id, int i) {
  const std::string lines[] = {"******* ZEMPRAL IDentification file for " + id + " ******",
                               "*** log file name ***",
                               "LOG=ZEMPRAL.LOG",
                               "*** PassWords for this ID ***",
                               "PW=PW" + std::to_string(i),
                               "*** Commands executed before any file movement ***",
                               "*******  Dummy CMD entry to be edited  *******",
                               "CMD=TALLYD  " + id,
                               "CMD=NULL",
                               "CMD=NET USE F: /HOME",
                               "******* NULL DLOAD entry to be edited *******",
                               "DLOAD=NULL",
                               "DLOAD=TOOLS",
                               "*** Commands executed after any file movement ***",
                               "*******  Dummy CMD entry to be edited  *******",
                               "CMD=NULL"};
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

[[noreturn]] void Fail(const char* what) {
  std::perror(what);
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 64;
  const int count = std::atoi(argv[2]);
  const int dir = open(argv[1], O_RDONLY | O_DIRECTORY);
  if (dir < 0) Fail(argv[1]);
  std::vector<std::string> temps, names;
  for (int i = 0; i < count; ++i) {
    char id[16];
    std::snprintf(id, sizeof id, "N%07d", i);
    temps.push_back(".floor-" + std::to_string(i) + ".tmp");
    names.push_back(std::string(id) + ".ID");
    const int fd = openat(dir, temps.back().c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) Fail("openat");
    const std::string bytes = IdFile(id, i);
    if (write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) Fail("write");
    if (close(fd) != 0) Fail("close");
  }
  if (syncfs(dir) != 0) Fail("syncfs");
  for (int i = 0; i < count; ++i)
    if (renameat(dir, temps[size_t(i)].c_str(), dir, names[size_t(i)].c_str()) != 0)
      Fail("renameat");
  if (fsync(dir) != 0) Fail("fsync");
  return close(dir);
}
