#include <benchmark/benchmark.h>
#include <unistd.h>

#include "core/layout/LayoutStore.h"
#include "core/runtime/MainQueueScheduler.h"

namespace pellora {
namespace {

class DiscardingLog final : public SystemLog {
 public:
  void log(std::string_view) override {}
};

std::filesystem::path scratchFolder() {
  return std::filesystem::temp_directory_path() / ("pellora-bench-" + std::to_string(getpid()));
}

std::vector<MenuBarAppItem> discoveredItems(int count) {
  std::vector<MenuBarAppItem> items;
  for (int i = 0; i < count; ++i) {
    MenuBarAppItem item{.bundleIdentifier = "com.example.application" + std::to_string(i),
                        .displayName = "Application " + std::to_string(count - i)};
    item.trailingPosition = i % 40;  // many equal positions, so names decide
    item.isSystemItem = i % 50 == 0;
    items.push_back(std::move(item));
  }
  return items;
}

// Every application already known: what each refresh does.
void BM_ApplyLayoutTo500KnownItems(benchmark::State& state) {
  MainQueueScheduler scheduler(1);
  DiscardingLog log;
  LayoutStore store(scratchFolder() / "known.json", scheduler, log);
  const auto items = discoveredItems(500);
  store.applyLayout(items);  // records them all
  for (auto _ : state) {
    auto result = store.applyLayout(items);
    benchmark::DoNotOptimize(result.data());
  }
  std::filesystem::remove_all(scratchFolder());
}
BENCHMARK(BM_ApplyLayoutTo500KnownItems)->Unit(benchmark::kMicrosecond);

// Every application new: placements and orders are recorded and the file is written once.
void BM_ApplyLayoutTo500NewItems(benchmark::State& state) {
  MainQueueScheduler scheduler(1);
  DiscardingLog log;
  LayoutStore store(scratchFolder() / "new.json", scheduler, log);
  const auto items = discoveredItems(500);
  for (auto _ : state) {
    store.setConfig({});
    auto result = store.applyLayout(items);
    benchmark::DoNotOptimize(result.data());
  }
  std::filesystem::remove_all(scratchFolder());
}
// The write runs on the store's queue thread, so wall time is what counts.
BENCHMARK(BM_ApplyLayoutTo500NewItems)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One immediate write of a layout with 500 applications: encode, temporary file, fsync, rename.
void BM_WriteLayoutOf500Applications(benchmark::State& state) {
  MainQueueScheduler scheduler(1);
  DiscardingLog log;
  LayoutStore store(scratchFolder() / "write.json", scheduler, log);
  store.applyLayout(discoveredItems(500));
  for (auto _ : state) {
    store.save();
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(store.fileURL()));
  std::filesystem::remove_all(scratchFolder());
}
BENCHMARK(BM_WriteLayoutOf500Applications)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace pellora
