// A second resolution of 300 known applications must cost one metadata-cache lookup each: no
// bundle is opened and the location lookup is not asked. Reported: time per item, for
// applications that are only installed and for applications that run from the cached location.

#include <benchmark/benchmark.h>

#include "core/discovery/MenuBarAgentPlistReader.h"
#include "fakes/FakeApplicationFolders.h"
#include "fakes/FakeBundleInfoReader.h"
#include "fakes/FakeWorkspace.h"

namespace pellora {
namespace {

constexpr int kApplications = 300;

void BM_SecondResolutionOfKnownApplications(benchmark::State& state) {
  const bool running = state.range(0) != 0;
  auto& cache = MenuBarAgentPlistReader::metadataCache();
  cache.removeAll();
  FakeWorkspace workspace;
  FakeBundleInfoReader bundles;
  FakeApplicationFolders folders;
  const ItemResolutionPorts ports{bundles, folders};
  std::vector<std::string> identifiers;
  MenuBarAgentPlistReader::RunningApplications runningApps;
  for (int index = 0; index < kApplications; ++index) {
    const std::string bundleID = "com.example.app" + std::to_string(index);
    const std::filesystem::path location = "/Applications/App" + std::to_string(index) + ".app";
    identifiers.push_back(bundleID);
    workspace.install(bundleID, location);
    bundles.set(location, {{"CFBundleName", "App " + std::to_string(index)}});
    if (running) {
      runningApps.push_back(FakeRunningApplication::make(
          {.pid = 100 + index, .bundleIdentifier = bundleID, .bundleURL = location}));
    }
  }
  const MenuBarAgentPlistReader::ApplicationURLLookup lookup = [&](const std::string& bundleID) {
    return workspace.urlForApplication(bundleID);
  };
  MenuBarAgentPlistReader::resolveRememberedItems(identifiers, std::nullopt, runningApps, lookup,
                                                  ports);
  const int readsAfterFirst = bundles.reads();
  const int lookupsAfterFirst = workspace.urlLookups();

  for (auto _ : state) {
    auto items = MenuBarAgentPlistReader::resolveRememberedItems(identifiers, std::nullopt,
                                                                 runningApps, lookup, ports);
    benchmark::DoNotOptimize(items);
  }
  if (bundles.reads() != readsAfterFirst || workspace.urlLookups() != lookupsAfterFirst ||
      cache.size() != static_cast<std::size_t>(kApplications)) {
    state.SkipWithError("a second resolution did more than look up the cache");
  }
  state.SetItemsProcessed(state.iterations() * kApplications);
  cache.removeAll();
}

// 0: installed applications; 1: the same applications running from the cached location.
BENCHMARK(BM_SecondResolutionOfKnownApplications)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pellora
