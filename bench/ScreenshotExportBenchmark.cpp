// The whole screenshot export as the user starts it: one process that brings up the widget
// application on the offscreen platform, draws the five images and writes them.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

#include "support/ChildProcess.h"
#include "support/TemporaryDirectory.h"

namespace {

using pellora::testing::ChildProcess;
using pellora::testing::TemporaryDirectory;

constexpr double kTimeLimitSeconds = 60;

// Processor time of the reaped children so far, user and system.
double childrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  const auto seconds = [](const timeval& time) { return time.tv_sec + time.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_ExportAllAsOneProcess(benchmark::State& state) {
  TemporaryDirectory output;
  const double cpuBefore = childrenCpuSeconds();
  for (auto _ : state) {
    ChildProcess child(PELLORA_EXPORT_PROGRAM,
                       {"--export-screenshots", (output / "shots").string()});
    const auto ending = child.waitForEnd(kTimeLimitSeconds);
    if (!ending || *ending != ChildProcess::Ending{.exited = true, .status = 0}) {
      state.SkipWithError("the export did not end with status 0");
      break;
    }
  }
  // On a shared machine the wall time includes waiting for a processor; this part does not.
  state.counters["process_cpu_ms"] = benchmark::Counter((childrenCpuSeconds() - cpuBefore) * 1000,
                                                        benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ExportAllAsOneProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
