#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "core/runtime/Scheduler.h"

namespace pellora {

// The main-queue tasks of a scheduler waiting for their due time: the earliest due first and,
// at equal due times, in posting order. A repeating task goes back in each time it is taken, so
// its handle cancels every later run.
//
// Threading: none of its own. Each scheduler guards its queue with its own lock and runs what it
// takes after letting go of that lock; the handles `add` returns may be cancelled from any
// thread.
class DueTaskQueue {
 public:
  using Task = std::function<void()>;
  // Tells the tasks added before a moment from those added after it (see `takeDue`).
  using Mark = std::uint64_t;
  static constexpr Mark kEverything = std::numeric_limits<Mark>::max();

  // A task taken out of the queue to run outside the scheduler's lock. Its handle may still be
  // cancelled until it runs.
  class TakenTask {
   public:
    TakenTask(Task task, std::shared_ptr<const std::atomic<bool>> cancelled)
        : task_(std::move(task)), cancelled_(std::move(cancelled)) {}
    // Runs the task unless its handle has been cancelled by now.
    void run() const {
      if (!cancelled_->load()) {
        task_();
      }
    }

   private:
    Task task_;
    std::shared_ptr<const std::atomic<bool>> cancelled_;
  };

  // Queues `task` for the time `due`; with an `interval` above zero it comes back `interval`
  // after each time it is taken.
  std::shared_ptr<TaskHandle> add(double due, Task task, double interval = 0);
  // Takes out the earliest task if it is due by `now` and was added before `before` (a `mark`);
  // nothing otherwise. A repeating task that is not cancelled goes back in for `now` plus its
  // interval, after the mark. Cancelled tasks are taken like the others (and then run nothing),
  // so the queue never holds on to them.
  std::optional<TakenTask> takeDue(double now, Mark before = kEverything);
  // Everything added from now on comes after this mark.
  Mark mark() const { return nextSequence_; }
  // When the earliest task is due, cancelled ones included.
  std::optional<double> nextDueTime() const;
  std::size_t size() const { return tasks_.size(); }
  bool empty() const { return tasks_.empty(); }

 private:
  struct Entry {
    Task task;
    std::shared_ptr<std::atomic<bool>> cancelled;
    double interval = 0;
  };
  using Key = std::pair<double, Mark>;

  std::map<Key, Entry> tasks_;
  Mark nextSequence_ = 0;
};

}  // namespace pellora
