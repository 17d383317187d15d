// A directory search over 16,380 files (FindFirst/FindNext "*.*" with mask 63) against the
// plain readdir + stat loop over the same directory, interleaved in one run. The ratio of
// the two is the figure that counts.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "dos/drives.h"
#include "dos/search.h"

namespace {

constexpr int kFiles = 16380;

// The directory of files, made once and removed at exit.
const std::string& Tree() {
  // The initializer runs on the first call only; later calls return the same path.
  static const std::string dir = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zembench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    for (int i = 0; i < kFiles; ++i) {
      char name[32];
      // Every third file gets the ID extension, from f00000.ID on: 5,460 of the 16,380.
      std::snprintf(name, sizeof name, "/f%05d.%s", i, i % 3 ? "dat" : "ID");
      int fd = open((tmpl + name).c_str(), O_WRONLY | O_CREAT, 0644);
      if (fd < 0) std::abort();
      // Sizes run from 0 to 4 bytes by i % 5. A write of 0 bytes returns 0, so an empty file
      // doesn't count as a failure.
      if (write(fd, "data", size_t(i % 5)) < 0) std::abort();
      close(fd);
    }
    std::atexit([] { std::filesystem::remove_all(Tree()); });
    dos::AddDrive('D', tmpl);
    return tmpl;
  }();
  return dir;
}

void BM_PlainReaddirStat(benchmark::State& state) {
  const std::string& dir = Tree();
  for (auto _ : state) {
    DIR* d = opendir(dir.c_str());
    int64_t total = 0;
    struct stat st {};
    while (struct dirent* e = readdir(d)) {
      // Looking names up relative to the open directory saves building a full path for each. The
      // entries . and .. are read too, so their sizes are in the total.
      if (fstatat(dirfd(d), e->d_name, &st, 0) == 0) total += st.st_size;
    }
    closedir(d);
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_FindFirstNext(benchmark::State& state) {
  // Called for its effect: it makes the files and mounts them as D:, before timing starts.
  Tree();
  for (auto _ : state) {
    dos::SearchRec rec;
    int64_t total = 0;
    dos::FindFirst("D:\\*.*", dos::AnyFile, rec);
    // DosError carries the result of the latest search call; any value but 0 ends the loop.
    while (dos::DosError == 0) {
      total += rec.Size;
      dos::FindNext(rec);
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_FindFirstNextPattern(benchmark::State& state) {
  Tree();
  for (auto _ : state) {
    dos::SearchRec rec;
    int n = 0;
    // The same directory, but only the names ending in .ID are wanted, so the search passes over
    // two thirds of the files.
    dos::FindFirst("D:\\*.ID", dos::AnyFile, rec);
    while (dos::DosError == 0) {
      ++n;
      dos::FindNext(rec);
    }
    benchmark::DoNotOptimize(n);
  }
}

BENCHMARK(BM_PlainReaddirStat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindFirstNext)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindFirstNextPattern)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
