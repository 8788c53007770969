// Holds a hiding assertion through the visibility engine and the real bridge until a
// termination signal ends the process. Usage: pellora_visibility_holder <service library>
// <applications folder> <ready file>; the ready file is written once the assertion is in force,
// "<ready file>-busy" once the background pool is busy, and "<ready file>-destroyed" only if a
// static object is destroyed while that work goes on.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <vector>

#include "bridge/VisibilityBridge.h"
#include "core/runtime/MainQueueScheduler.h"
#include "core/visibility/TopBarVisibilityEngine.h"
#include "platform/lifecycle/LocalApplicationLifecycle.h"
#include "platform/log/StandardErrorSystemLog.h"
#include "platform/signals/PosixTerminationSignals.h"
#include "platform/workspace/FixedApplicationFolders.h"
#include "platform/workspace/LinuxWorkspace.h"
#include "platform/workspace/PlistBundleInfoReader.h"

namespace {

constexpr int kBusyTasks = 2;

// Used without end by the pool's tasks, as scans still running when the signal comes would use
// the program's objects; its destruction leaves a mark.
struct SharedWork {
  std::mutex mutex;
  std::vector<long> counters = std::vector<long>(4096);
  int started = 0;
  std::filesystem::path readyFile;

  ~SharedWork() {
    if (!readyFile.empty()) {
      std::ofstream(readyFile.string() + "-destroyed") << "destroyed while in use";
    }
  }

  void runForever() {
    {
      std::lock_guard lock(mutex);
      if (++started == kBusyTasks) {
        std::ofstream(readyFile.string() + "-busy") << "busy";
      }
    }
    for (;;) {
      std::lock_guard lock(mutex);
      for (auto& counter : counters) {
        ++counter;
      }
    }
  }
};

SharedWork gSharedWork;

}  // namespace

int main(int argc, char** argv) {
  using namespace pellora;
  if (argc != 4) {
    std::cerr << "usage: pellora_visibility_holder <service library> <applications folder> "
                 "<ready file>\n";
    return 2;
  }
  const std::filesystem::path applications = argv[2];
  MainQueueScheduler scheduler(2 + kBusyTasks);
  StandardErrorSystemLog log;
  VisibilityBridge bridge(scheduler, log, argv[1]);
  PlistBundleInfoReader bundles;
  LinuxWorkspace workspace(bundles, log, {});
  FixedApplicationFolders folders({applications});
  LocalApplicationLifecycle lifecycle;
  PosixTerminationSignals signals(scheduler);
  TopBarVisibilityEngine engine("com.quorlin.Pellora", [&] { return applications / "Pellora.app"; },
                                {bridge, workspace, folders, lifecycle, signals, log});
  const std::filesystem::path readyFile = argv[3];
  engine.apply(true, {"com.example.pinned"}, 1,
               [&](bool inForce) { std::ofstream(readyFile) << (inForce ? "holding" : "failed"); });
  gSharedWork.readyFile = readyFile;
  for (int task = 0; task < kBusyTasks; ++task) {
    scheduler.postBackground(QualityOfService::utility, [] { gSharedWork.runForever(); });
  }
  scheduler.run();
  return 3;  // only a signal ends the run
}
