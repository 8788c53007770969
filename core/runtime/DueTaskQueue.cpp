/*
 * Keeps tasks in a map ordered by due time, then by a sequence number that grows with each
 * insertion, so the first entry is always the next to take. Each entry shares a cancellation flag
 * with the handle `add` returns.
 */
#include "core/runtime/DueTaskQueue.h"

namespace pellora {
namespace {

// Cancelling raises a flag the queue's owner checks just before the task would run.
class CancellationHandle final : public TaskHandle {
 public:
  explicit CancellationHandle(std::shared_ptr<std::atomic<bool>> flag) : flag_(std::move(flag)) {}
  void cancel() override { flag_->store(true); }

 private:
  std::shared_ptr<std::atomic<bool>> flag_;
};

}  // namespace

std::shared_ptr<TaskHandle> DueTaskQueue::add(double due, Task task, double interval) {
  auto cancelled = std::make_shared<std::atomic<bool>>(false);
  tasks_.emplace(Key{due, nextSequence_++}, Entry{std::move(task), cancelled, interval});
  return std::make_shared<CancellationHandle>(std::move(cancelled));
}

std::optional<DueTaskQueue::TakenTask> DueTaskQueue::takeDue(double now, Mark before) {
  const auto first = tasks_.begin();
  // A task re-queued during a drain gets a sequence at or above the caller's mark, so it waits for
  // a later call; with mark 5, a task re-added as 7 is left.
  if (first == tasks_.end() || first->first.first > now || first->first.second >= before) {
    return std::nullopt;
  }
  Entry entry = std::move(first->second);
  tasks_.erase(first);
  if (entry.interval > 0 && !entry.cancelled->load()) {
    // The copy keeps the same flag, so one cancel stops every later run.
    tasks_.emplace(Key{now + entry.interval, nextSequence_++}, entry);
  }
  return TakenTask(std::move(entry.task), std::move(entry.cancelled));
}

std::optional<double> DueTaskQueue::nextDueTime() const {
  if (tasks_.empty()) {
    return std::nullopt;
  }
  return tasks_.begin()->first.first;
}

}  // namespace pellora
