// Holds a hiding assertion through the visibility engine and the real bridge until a
// termination signal ends the process. Usage: pellora_visibility_holder <service library>
// <applications folder> <ready file>; the ready file is written once the assertion is in force.

#include <filesystem>
#include <fstream>
#include <iostream>

#include "bridge/VisibilityBridge.h"
#include "core/runtime/MainQueueScheduler.h"
#include "core/visibility/TopBarVisibilityEngine.h"
#include "platform/lifecycle/LocalApplicationLifecycle.h"
#include "platform/log/StandardErrorSystemLog.h"
#include "platform/signals/PosixTerminationSignals.h"
#include "platform/workspace/FixedApplicationFolders.h"
#include "platform/workspace/LinuxWorkspace.h"
#include "platform/workspace/PlistBundleInfoReader.h"

int main(int argc, char** argv) {
  using namespace pellora;
  if (argc != 4) {
    std::cerr << "usage: pellora_visibility_holder <service library> <applications folder> "
                 "<ready file>\n";
    return 2;
  }
  const std::filesystem::path applications = argv[2];
  MainQueueScheduler scheduler(2);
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
  scheduler.run();
  return 3;  // only a signal ends the run
}
