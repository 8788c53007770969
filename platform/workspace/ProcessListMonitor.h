#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/ports/RunningApplicationsObserver.h"
#include "core/runtime/Scheduler.h"

namespace pellora {

// Running-application changes on this platform, where nothing announces them: once a second the
// monitor lists the process folder and compares it with the previous look. Only processes that
// run from an application bundle ("<Name>.app/Contents/MacOS/") count, the same rule the
// workspace uses; a change is reported when such a process appears or goes. One look reads the
// folder's names and resolves the executable of new processes only, so it stays far below a
// millisecond with hundreds of processes. A process is classified again on its first few looks,
// because one started by a shell or launcher replaces its program just after it starts.
//
// Threading: `observe` and its subscription's destruction on the main queue; the looks and the
// handler run on the main queue.
class ProcessListMonitor final : public RunningApplicationsObserver {
 public:
  static constexpr double kLookInterval = 1.0;
  static constexpr int kClassifyingLooks = 3;

  explicit ProcessListMonitor(Scheduler& scheduler, std::filesystem::path root = "/proc");

  std::unique_ptr<Subscription> observe(std::function<void()> onChange) override;

  // One look: whether the bundled processes differ from the previous look. The first look only
  // learns the current set.
  bool look();

 private:
  struct Known {
    bool bundled = false;
    int looksLeft = 0;  // looks during which the executable is read again
  };
  bool isBundled(std::int32_t pid) const;

  Scheduler& scheduler_;
  std::filesystem::path root_;
  std::string rootText_;
  std::unordered_map<std::int32_t, Known> known_;
  bool primed_ = false;
};

}  // namespace pellora
