// The catalogue of a 600-file directory (512 taken), and one toggle of a 512-entry list:
// one mark flipped and every item text rebuilt, as the toggle list does on each keystroke.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "definitions/catalogue.h"
#include "dos/paths.h"

namespace {

// Owns a temporary directory of 600 files for as long as the object lives; Spec() gives the DOS
// search path over it, ending in \*.*.
class Directory600 {
 public:
  Directory600() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zembench-XXXXXX").string();
    // mkdtemp writes the final name over the six X's, so it needs the string's own writable
    // buffer.
    if (!mkdtemp(tmpl.data())) abort();
    native_ = tmpl;
    for (int i = 0; i < 600; ++i) {
      // File i holds i bytes: FILE1000.DAT is empty and FILE1599.DAT has 599. Counting from 1000
      // keeps every name at eight characters.
      std::ofstream(native_ + "/FILE" + std::to_string(1000 + i) + ".DAT") << std::string(i, 'x');
    }
    spec_ = dos::NativeToDosPath(native_) + "\\*.*";
  }
  ~Directory600() {
    // With an error_code, a failed removal is reported there and not thrown out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(native_, ec);
  }
  const std::string& Spec() const { return spec_; }

 private:
  std::string native_, spec_;
};

void BM_BuildCatalogue600(benchmark::State& state) {
  Directory600 dir;
  for (auto _ : state) {
    BuildCatalogue(dir.Spec());
    benchmark::DoNotOptimize(Catalogue.Count);
  }
  if (Catalogue.Count != 512) state.SkipWithError("expected 512 entries");
  EmptyCatalogue();
}
BENCHMARK(BM_BuildCatalogue600)->Unit(benchmark::kMicrosecond);

void BM_ToggleAndRebuildItems512(benchmark::State& state) {
  Directory600 dir;
  BuildCatalogue(dir.Spec());
  std::vector<std::string> items;
  int16_t i = 0;
  for (auto _ : state) {
    CatalogueEntry& e = *Catalogue.Entries[i];
    e.Mark = e.Mark == ' ' ? SelectionMark : ' ';
    // Each pass flips the next entry; after entry 511 of 512 the index returns to 0.
    i = int16_t((i + 1) % Catalogue.Count);
    items.clear();
    // The loop has no upper bound of its own: the empty text from CatalogueItem ends it.
    for (int16_t k = 0;; ++k) {
      std::string item = CatalogueItem(k);
      if (item.empty()) break;
      items.push_back(std::move(item));
    }
    benchmark::DoNotOptimize(items.data());
  }
  if (items.size() != 512) state.SkipWithError("expected 512 items");
  EmptyCatalogue();
}
BENCHMARK(BM_ToggleAndRebuildItems512)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
