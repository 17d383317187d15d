// Check definitions over 10,000 ID files and 1,000 DLOAD files of 20 listed files each (the
// DLOADs sharing ten source directories): the whole check, as the window or zemctl runs it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "definitions/check.h"
#include "definitions/home_dir.h"
#include "dos/drives.h"

namespace {

// Writes the whole tree under a new temporary directory and returns its host path; the caller has
// to remove it.
std::string MakeTree() {
  namespace fs = std::filesystem;
  std::string root = (fs::temp_directory_path() / "zemcheck-XXXXXX").string();
  if (!mkdtemp(root.data())) std::abort();
  fs::create_directories(root + "/USERIDS");
  fs::create_directories(root + "/DLOADS");
  char name[64];
  for (int d = 0; d < 10; ++d) {
    std::snprintf(name, sizeof name, "/SRC%d", d);
    fs::create_directories(root + name);
    for (int f = 0; f < 20; ++f) {
      std::snprintf(name, sizeof name, "/SRC%d/FILE%02d.DAT", d, f);
      std::ofstream(root + name) << "data";
    }
  }
  for (int i = 0; i < 1000; ++i) {
    std::snprintf(name, sizeof name, "/DLOADS/D%04d.DLD", i);
    // Binary mode, because the text below spells out its own \r\n line ends.
    std::ofstream out(root + name, std::ios::binary);
    out << "*******  ZEMPRAL Down LOAD file for D" << i << " *******\r\n"
        << "original selected directory = D:\\SRC" << i % 10 << "\\*.*\r\n"
        << "source directory to distribute = c:\\x\r\ncreate directory\r\n"
        << "destination of distribution = c:\\y\r\nrequired space=80 of 20 files\r\n\r\n";
    // Only the first file carries the K mark; the others get three blanks, so the columns line up.
    // The names, FILE00 to FILE19, and the size of 4 match the files written to each SRC directory
    // above.
    for (int f = 0; f < 20; ++f)
      out << (f == 0 ? " K " : "   ") << "FILE" << (f < 10 ? "0" : "") << f
          << "   DAT        4  01-01-00   0:00\r\n";
  }
  for (int i = 0; i < 10000; ++i) {
    std::snprintf(name, sizeof name, "/USERIDS/C%05d.ID", i);
    std::ofstream(root + name, std::ios::binary)
        << "******* ZEMPRAL IDentification file for C" << i << " ******\r\n"
        << "LOG=ZEMPRAL.LOG\r\nPW=SECRET\r\nCMD=NULL\r\nDLOAD=NULL\r\nDLOAD=D" << i % 1000
        << "\r\nCMD=NULL\r\n";
  }
  return root;
}

void BM_CheckDefinitions(benchmark::State& state) {
  const std::string root = MakeTree();
  dos::ResetDosState();
  // The DLOAD texts name D:\SRC0 to D:\SRC9, so the tree has to be mounted as D: for them to be
  // found.
  dos::AddDrive('D', root);
  SetHomeDir("D:\\");
  for (auto _ : state) {
    // A new check for each pass, so no pass starts from the results of the one before.
    DefinitionCheck check;
    check.Run();
    benchmark::DoNotOptimize(check.Problems().size());
  }
  std::filesystem::remove_all(root);
}
// The fixed count replaces the library's own choice of how many passes to time.
BENCHMARK(BM_CheckDefinitions)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
