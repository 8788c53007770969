// A scan of 40 running applications of which 10 never answer. Each request to a hung
// application really waits for its messaging timeout, so the scan takes real time: it must end
// within the two timeouts (0.15 s + 0.5 s = 0.65 s) plus a small overhead, which needs the
// hung applications to be asked in parallel. Reported: seconds per scan and the ratio to 0.65 s,
// with the scheduler the application uses (one pool worker per core).

#include <benchmark/benchmark.h>

#include <chrono>

#include "core/discovery/AccessibilityStatusScanner.h"
#include "core/runtime/MainQueueScheduler.h"
#include "fakes/FakeAccessibility.h"
#include "fakes/FakeWorkspace.h"

namespace pellora {
namespace {

constexpr int kApplications = 40;
constexpr int kHung = 10;
constexpr double kBothTimeouts = 0.65;

void BM_ScanWithHungApplications(benchmark::State& state) {
  MainQueueScheduler scheduler;
  FakeWorkspace workspace;
  FakeAccessibility accessibility;
  accessibility.setBlocksForRealTime(true);
  for (int index = 0; index < kApplications; ++index) {
    const std::int32_t pid = 100 + index;
    workspace.addRunning({.pid = pid,
                          .bundleIdentifier = "com.example.app" + std::to_string(index),
                          .localizedName = "App " + std::to_string(index)});
    accessibility.addMenuBarExtras(
        pid, {FakeAccessibility::StatusItem{.title = "42%", .frame = Rect{10, 0, 24, 22}}});
    if (index % (kApplications / kHung) == 0) {
      accessibility.setHung(pid);
    }
  }

  double slowest = 0;
  std::size_t found = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    AccessibilityStatusScanner::scanRunningStatusApps(std::nullopt,
                                                      [&](std::vector<LiveStatusItemInfo> result) {
                                                        found = result.size();
                                                        scheduler.stop();
                                                      },
                                                      {workspace, accessibility, scheduler});
    scheduler.runFor(30);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    slowest = std::max(slowest, seconds);
  }
  if (found != static_cast<std::size_t>(kApplications - kHung)) {
    state.SkipWithError("the answering applications were not all found");
  }
  state.counters["slowest_s"] = slowest;
  state.counters["slowest_ratio_to_0.65s"] = slowest / kBothTimeouts;
}

BENCHMARK(BM_ScanWithHungApplications)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
}  // namespace pellora
