// Reads arbitrary bytes as an ID file, checks what the record may hold, then checks that a
// write and a read give back the same lists and that writing again gives the same bytes.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "definitions/home_dir.h"
#include "definitions/id_file.h"
#include "dos/host.h"
#include "dos/paths.h"

namespace {

std::string g_native;  // the temp home directory

// Durability is not what is tested here; skipping fsync makes runs many times faster.
class NoSyncHost : public dos::Host {
 public:
  int Fsync(int) override { return 0; }
};

void Check(bool ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "invariant broken: %s\n", what);
    abort();
  }
}

void Init() {
  // Memory-backed when we can: replacing a file on a disk file system flushes it each time.
  std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                   ? std::filesystem::path("/dev/shm")
                                   : std::filesystem::temp_directory_path();
  std::string tmpl = (base / "zemfuzz-XXXXXX").string();
  Check(mkdtemp(tmpl.data()) != nullptr, "mkdtemp");
  g_native = tmpl;
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(g_native, ec);
  });
  std::filesystem::create_directory(g_native + "/USERIDS");
  SetHomeDir(dos::NativeHostPath(g_native, true));
  static NoSyncHost host;
  static dos::ScopedHost scoped(host);
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

const IdSlots* const kTables[] = {&ClientId.Passwords, &ClientId.DloadNames, &ClientId.PreCommands,
                                  &ClientId.PostCommands};

std::vector<std::vector<std::string>> Lists() {
  std::vector<std::vector<std::string>> lists;
  for (const IdSlots* t : kTables) {
    std::vector<std::string> list;
    for (int i = 1; i <= MaxListEntries; ++i) {
      if (!(*t)[i].empty()) list.push_back((*t)[i]);
    }
    lists.push_back(list);
  }
  return lists;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (Init(), true);
  (void)ready;
  {
    std::ofstream out(g_native + "/IN.ID", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }

  ResetClientId();
  ClientId.Id = "FUZZ";
  IdFileName = HomePath("IN.ID");
  ReadIdFile();
  Check(!ClientId.RunInventory, "inventory read back");
  for (const IdSlots* t : kTables) {
    Check((*t)[EndSlot].empty(), "slot 26 filled");
    for (const std::string& s : *t) {
      Check(s.size() <= 255, "slot over 255 characters");
      for (char c : s) Check(!(c >= 'a' && c <= 'z'), "lower case kept");
    }
  }
  const std::string log = ClientId.Passwords[0];
  const auto lists = Lists();

  WriteIdFile();
  const std::string first = Slurp(g_native + "/USERIDS/FUZZ.ID");

  ResetClientId();
  ClientId.Id = "FUZZ";
  IdFileName = HomePath("USERIDS\\FUZZ.ID");
  // What the console saved, it reads back whole: nothing for a later save to drop.
  Check(ReadIdFile().Drops() == 0, "a saved file reports lines a save would drop");
  Check(ClientId.Passwords[0] == log, "LOG name changed by a round trip");
  Check(Lists() == lists, "lists changed by a round trip");
  WriteIdFile();
  Check(Slurp(g_native + "/USERIDS/FUZZ.ID") == first, "second write differs");
  return 0;
}
