#pragma once

#include "core/runtime/Scheduler.h"

namespace pellora {

// Lets a download's progress through at most once per percent or per tenth of a second, so that
// a fast download does not queue one state per received block; the end (1) always passes.
//
// Threading: one download's callbacks arrive one at a time, from any thread; not for concurrent
// use.
class DownloadProgressThrottle {
 public:
  static constexpr double minimumStep = 0.01;
  static constexpr double minimumIntervalSeconds = 0.1;

  // Counts from now, when progress 0 has been published.
  explicit DownloadProgressThrottle(const Scheduler& scheduler);

  // Whether `progress` (0 to 1) is to be published; it then counts as the last one published.
  bool admits(double progress);

 private:
  const Scheduler& scheduler_;
  double lastProgress_ = 0;
  double lastTime_;
};

}  // namespace pellora
