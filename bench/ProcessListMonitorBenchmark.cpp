// One look of the running-application monitor, which the program makes once a second: over a
// process folder of 500 processes (50 of them applications) as it stands between launches, and
// over this machine's own /proc. Target: well under 1 ms.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "core/runtime/MainQueueScheduler.h"
#include "platform/workspace/ProcessListMonitor.h"
#include "support/TemporaryDirectory.h"

namespace pellora {
namespace {

constexpr int kProcesses = 500;
constexpr int kApplicationEvery = 10;

void BM_LookAt500Processes(benchmark::State& state) {
  testing::TemporaryDirectory proc;
  for (int pid = 1; pid <= kProcesses; ++pid) {
    const auto folder = proc.path() / std::to_string(pid);
    std::filesystem::create_directories(folder);
    const std::string program =
        pid % kApplicationEvery == 0
            ? "/Applications/App" + std::to_string(pid) + ".app/Contents/MacOS/App"
            : "/usr/bin/program" + std::to_string(pid);
    std::filesystem::create_symlink(program, folder / "exe");
  }
  MainQueueScheduler scheduler(1);
  ProcessListMonitor monitor(scheduler, proc.path());
  for (int look = 0; look < ProcessListMonitor::kClassifyingLooks + 1; ++look) {
    monitor.look();
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(monitor.look());
  }
}
BENCHMARK(BM_LookAt500Processes)->Unit(benchmark::kMicrosecond);

void BM_LookAtThisMachine(benchmark::State& state) {
  MainQueueScheduler scheduler(1);
  ProcessListMonitor monitor(scheduler);
  for (int look = 0; look < ProcessListMonitor::kClassifyingLooks + 1; ++look) {
    monitor.look();
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(monitor.look());
  }
}
BENCHMARK(BM_LookAtThisMachine)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pellora
