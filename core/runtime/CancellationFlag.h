#pragma once

#include <atomic>
#include <memory>

#include "core/runtime/Scheduler.h"

namespace pellora {

// The handle the schedulers give out: cancelling raises a flag that the run loop checks before
// it runs the task. The flag may be raised from any thread.
class CancellationFlag final : public TaskHandle {
 public:
  CancellationFlag() = default;
  void cancel() override { *raised_ = true; }
  std::shared_ptr<std::atomic<bool>> flag() const { return raised_; }

 private:
  std::shared_ptr<std::atomic<bool>> raised_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace pellora
