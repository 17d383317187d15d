// One toggle in the file toggle dialog over a full catalogue: flip a mark, rebuild the 512 item
// texts into a new collection and hand it to the list, keeping the rows and the highlight.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "definitions/catalogue.h"
#include "dload/toggle_file_list.h"
#include "filedlg/list_panel.h"

namespace {

void FillCatalogue() {
  EmptyCatalogue();
  Catalogue.SelectedCount = 0;
  for (int i = 0; i < MaxCatalogueEntries; ++i) {
    char line[40];
    std::snprintf(line, sizeof line, "FILE%04d TXT  1234567  03-07-93  14:05", i);
    Catalogue.Entries[i] = std::make_unique<CatalogueEntry>(CatalogueEntry{' ', line});
  }
  Catalogue.Count = MaxCatalogueEntries;
}

void BM_ToggleAndRebuild512(benchmark::State& state) {
  FillCatalogue();
  int maxLen = 0;
  std::unique_ptr<TCollection> items = CollectToggleItems(CatalogueItem, maxLen);
  ListPanel panel(TRect(3, 4, maxLen + 6, 19), "", std::move(items), 10, 0, 0);
  PanelListBox* list = panel.ListBox;
  list->FocusItem(300);
  for (auto _ : state) {
    const int i = list->FocusedIndex;
    ToggleCatalogueEntry(i);
    const int top = list->TopItem;
    list->NewList(CollectToggleItems(CatalogueItem, maxLen));
    list->TopItem = top;
    list->FocusItem(i);
    benchmark::DoNotOptimize(list->FocusedText);
  }
  EmptyCatalogue();
}
BENCHMARK(BM_ToggleAndRebuild512)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
