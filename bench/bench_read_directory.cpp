// Building the file-open dialog's two lists (ReadDirectory) for a directory of 2,000 and of
// 16,380 ID files, the largest a list holds; every file matches the mask, so both searches
// and the sorted inserts run at full size.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "dos/drives.h"
#include "filedlg/read_directory.h"

namespace {

std::string MakeTree(int files) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "zemreaddir-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) std::abort();
  for (int i = 0; i < files; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/c%06d.id", i);
    int fd = open((tmpl + name).c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd < 0) std::abort();
    close(fd);
  }
  return tmpl;
}

void BM_ReadDirectory(benchmark::State& state) {
  const int files = int(state.range(0));
  const std::string dir = MakeTree(files);
  dos::ResetDosState();
  dos::AddDrive('D', dir);
  dos::ChDir("D:\\");
  for (auto _ : state) {
    DirectoryLists lists = ReadDirectory("*.id");
    if (lists.FileList->Count() != files) state.SkipWithError("wrong file count");
    benchmark::DoNotOptimize(lists);
  }
  state.SetItemsProcessed(state.iterations() * files);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ReadDirectory)->Arg(2000)->Arg(16380)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
