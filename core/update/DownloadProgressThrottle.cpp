/*
 * Decides which progress values reach the main queue, keeping the last published value and its
 * time for `admits` to compare against.
 */
#include "core/update/DownloadProgressThrottle.h"

namespace pellora {

DownloadProgressThrottle::DownloadProgressThrottle(const Scheduler& scheduler)
    : scheduler_(scheduler), lastTime_(scheduler.now()) {}

bool DownloadProgressThrottle::admits(double progress) {
  if (progress <= lastProgress_) {
    return false;
  }
  const double now = scheduler_.now();
  const bool isEnd = progress >= 1.0;
  // Example: after 0.40, a value of 0.405 waits for 0.1 seconds to pass, while 0.42 or 1.0 passes
  // at once.
  if (!isEnd && progress - lastProgress_ < minimumStep &&
      now - lastTime_ < minimumIntervalSeconds) {
    return false;
  }
  lastProgress_ = progress;
  lastTime_ = now;
  return true;
}

}  // namespace pellora
