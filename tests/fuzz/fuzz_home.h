// What the fuzz targets that write definition files share: a home directory of their own and
// a check that stops the run.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "definitions/home_dir.h"
#include "dos/host.h"
#include "dos/paths.h"

namespace fuzz {

inline void Check(bool ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "invariant broken: %s\n", what);
    abort();
  }
}

// Durability is not what is tested here; skipping fsync makes runs many times faster.
class NoSyncHost : public dos::Host {
 public:
  int Fsync(int) override { return 0; }
};

// A fresh temporary directory holding `folder`, made the program's home and removed at exit;
// its native path. Made once, on the first call.
inline const std::string& Home(const char* folder) {
  static std::string native;
  if (!native.empty()) return native;
  // Memory-backed when we can: replacing a file on a disk file system flushes it each time.
  std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                   ? std::filesystem::path("/dev/shm")
                                   : std::filesystem::temp_directory_path();
  std::string tmpl = (base / "zemfuzz-XXXXXX").string();
  Check(mkdtemp(tmpl.data()) != nullptr, "mkdtemp");
  native = tmpl;
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(native, ec);
  });
  std::filesystem::create_directory(native + "/" + folder);
  SetHomeDir(dos::NativeHostPath(native, true));
  static NoSyncHost host;
  static dos::ScopedHost scoped(host);
  return native;
}

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The fuzzer's input as the file `path`.
inline void Spill(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

}  // namespace fuzz
