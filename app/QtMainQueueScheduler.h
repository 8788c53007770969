#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "core/runtime/DueTaskQueue.h"
#include "core/runtime/MainQueueScheduler.h"
#include "core/runtime/Scheduler.h"

class QObject;
class QTimer;

namespace pellora {

// The scheduler of the running application: main-queue tasks run on Qt's GUI thread, between
// the toolkit's own events; background work, serial queues and the clock are those of
// `MainQueueScheduler`'s pool. Tasks are kept in one queue ordered by due time and posting
// order, and a single precise timer is armed for the earliest of them, so an idle program wakes
// only when something is due.
//
// Create and destroy it on the GUI thread while the Qt application object exists.
class QtMainQueueScheduler final : public Scheduler {
 public:
  explicit QtMainQueueScheduler(std::size_t workerCount = 0);
  ~QtMainQueueScheduler() override;
  QtMainQueueScheduler(const QtMainQueueScheduler&) = delete;
  QtMainQueueScheduler& operator=(const QtMainQueueScheduler&) = delete;

  double now() const override;
  void post(Task task) override;
  std::shared_ptr<TaskHandle> postAfter(double seconds, Task task) override;
  std::shared_ptr<TaskHandle> repeatEvery(double seconds, Task task) override;
  void postBackground(QualityOfService quality, Task task) override;
  void concurrentFor(std::size_t count, const std::function<void(std::size_t)>& body) override;
  void concurrentForBlocking(std::size_t count,
                             const std::function<void(std::size_t)>& body) override;
  std::unique_ptr<SerialQueue> makeSerialQueue(std::string label,
                                               QualityOfService quality) override;

  // Drops the background work not yet started and waits for what runs: the owner calls it before
  // the objects that work reads go away. Main-queue tasks are left as they are.
  void stopBackgroundWork() { pool_.stopBackgroundWork(); }

 private:
  std::shared_ptr<TaskHandle> schedule(double due, Task task, double interval);
  // Asks the GUI thread to look at the queue again; several requests fold into one.
  void requestArm();
  // GUI thread: runs what is due now, then arms the timer for the next task.
  void runDueTasks();

  std::mutex mutex_;
  DueTaskQueue tasks_;
  std::atomic<bool> armRequested_{false};
  // Owns the timer; queued calls aimed at it are dropped once it is gone.
  std::unique_ptr<QObject> context_;
  QTimer* timer_ = nullptr;
  // Last, so its workers are joined before anything they could post to goes away.
  MainQueueScheduler pool_;
};

}  // namespace pellora
