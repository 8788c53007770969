#pragma once

#include <deque>
#include <mutex>
#include <optional>

#include "core/runtime/DueTaskQueue.h"
#include "core/runtime/Scheduler.h"

namespace pellora {

// The scheduler of tests: time moves only when the test says so, and background work runs only
// when the test runs it. Posting is thread-safe, so real threads (a stand-in library, a process
// watcher) may report into it; tasks themselves run on the thread that advances time.
class VirtualTimeScheduler final : public Scheduler {
 public:
  double now() const override;
  void post(Task task) override;
  std::shared_ptr<TaskHandle> postAfter(double seconds, Task task) override;
  std::shared_ptr<TaskHandle> repeatEvery(double seconds, Task task) override;
  void postBackground(QualityOfService quality, Task task) override;
  // Runs the iterations one after the other on the calling thread.
  void concurrentFor(std::size_t count, const std::function<void(std::size_t)>& body) override;
  void concurrentForBlocking(std::size_t count,
                             const std::function<void(std::size_t)>& body) override;
  // A queue whose tasks run with the background work, or at once before a `sync` task.
  std::unique_ptr<SerialQueue> makeSerialQueue(std::string label,
                                               QualityOfService quality) override;

  // Runs every main-queue task due within `seconds`, in due order, moving the clock to each.
  void advanceBy(double seconds);
  // The same up to the moment `time` (no earlier than now).
  void advanceTo(double time);
  // When the earliest queued main-queue task (possibly a cancelled one) is due.
  std::optional<double> nextDueTime() const;
  // Runs the main-queue tasks that are due now, including those they post for now; returns how
  // many ran.
  std::size_t runReady();
  // Runs queued background work (and what it queues) until none is left; returns how many ran.
  std::size_t runBackgroundTasks();
  // Runs background work and ready main-queue tasks until both are empty.
  void runUntilIdle();

  std::size_t pendingMainTaskCount() const;
  std::size_t pendingBackgroundTaskCount() const;

 private:
  bool runNextDueBy(double limit);

  mutable std::mutex mutex_;
  double now_ = 0;
  DueTaskQueue mainTasks_;
  std::deque<Task> backgroundTasks_;
};

}  // namespace pellora
