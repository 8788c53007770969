/*
 * Times `MenuBarAgentPlistReader::read` on a binary preferences file with 1000 status keys.
 * `writePreferences` builds the dictionary with libplist, serialises it to binary and writes it to
 * a temporary path named after the process id. The benchmark reads that file repeatedly, reports
 * the size of the last result and then deletes the file.
 */
#include <benchmark/benchmark.h>
#include <plist/plist.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "core/discovery/MenuBarAgentPlistReader.h"

namespace pellora {
namespace {

// A binary preferences file with `count` status keys: several items per application, hints and
// plain ones, integer and real positions, as the system writes them.
std::filesystem::path writePreferences(int count) {
  plist_t positions = plist_new_dict();
  for (int i = 0; i < count; ++i) {
    // i / 3 gives three consecutive keys per application. For example, i = 4 yields application1,
    // and since 4 % 3 != 0 the key is "status:com.example.application1::Item 4".
    const std::string application = "com.example.application" + std::to_string(i / 3);
    const std::string key = i % 3 == 0 ? "status:" + application
                                       : "status:" + application + "::Item " + std::to_string(i);
    // Odd i get an unsigned integer position and even i a real one: i = 3 stores 3, i = 4 stores
    // 4.5.
    plist_dict_set_item(positions, key.c_str(),
                        i % 2 ? plist_new_uint(static_cast<uint64_t>(i)) : plist_new_real(i + 0.5));
  }
  // A key without the "status:" prefix sits in the same dictionary as the status keys.
  plist_dict_set_item(positions, "NSStatusItem Visible Item-0", plist_new_bool(1));
  plist_t root = plist_new_dict();
  plist_dict_set_item(root, "TrailingItemPreferredPositions", positions);
  char* data = nullptr;
  uint32_t length = 0;
  plist_to_bin(root, &data, &length);
  const auto path = std::filesystem::temp_directory_path() /
                    ("pellora-bench-" + std::to_string(getpid()) + ".plist");
  std::ofstream(path, std::ios::binary).write(data, length);
  free(data);
  plist_free(root);
  return path;
}

void BM_ReadPreferencesWith1000StatusKeys(benchmark::State& state) {
  const auto path = writePreferences(1000);
  std::size_t entries = 0;
  for (auto _ : state) {
    const auto result = MenuBarAgentPlistReader::read(path);
    // Only the last read's size is kept, so the counter shows one read's result, not a sum over
    // iterations.
    entries = result.size();
    benchmark::DoNotOptimize(result.data());
  }
  state.counters["entries"] = static_cast<double>(entries);
  std::filesystem::remove(path);
}
BENCHMARK(BM_ReadPreferencesWith1000StatusKeys)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pellora
