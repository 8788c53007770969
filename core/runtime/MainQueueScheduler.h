#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "core/runtime/DueTaskQueue.h"
#include "core/runtime/Scheduler.h"

namespace pellora {

// The real scheduler: a run loop on the thread that calls `run` (the main queue) and a pool of
// worker threads for background work. Background work of a better quality of service starts
// first.
class MainQueueScheduler final : public Scheduler {
 public:
  explicit MainQueueScheduler(std::size_t workerCount = 0);  // 0: one per core, at least two
  ~MainQueueScheduler() override;
  MainQueueScheduler(const MainQueueScheduler&) = delete;
  MainQueueScheduler& operator=(const MainQueueScheduler&) = delete;

  double now() const override;
  void post(Task task) override;
  std::shared_ptr<TaskHandle> postAfter(double seconds, Task task) override;
  std::shared_ptr<TaskHandle> repeatEvery(double seconds, Task task) override;
  void postBackground(QualityOfService quality, Task task) override;
  void concurrentFor(std::size_t count, const std::function<void(std::size_t)>& body) override;
  // Up to kBlockingThreadLimit threads of its own at once.
  void concurrentForBlocking(std::size_t count,
                             const std::function<void(std::size_t)>& body) override;
  static constexpr std::size_t kBlockingThreadLimit = 64;
  std::unique_ptr<SerialQueue> makeSerialQueue(std::string label,
                                               QualityOfService quality) override;

  // Runs main-queue tasks on the calling thread until `stop` is called.
  void run();
  // Runs main-queue tasks until `stop` is called or `seconds` have passed.
  void runFor(double seconds);
  // Makes `run` return after the task that is running now; callable from any thread.
  void stop();
  // Drops the background work not yet started, waits for what runs, and from then on drops what
  // is posted: for the end of a run, before the objects that work reads go away. Called on the
  // thread that owns the scheduler, never from background work; later calls do nothing.
  void stopBackgroundWork();

 private:
  std::shared_ptr<TaskHandle> schedule(double due, Task task, double interval);
  void runUntil(double deadline);
  void workerLoop();
  // Lets the workers end, with or without the work still queued; joins them.
  void endWorkers(bool dropQueuedWork);

  std::mutex mainMutex_;
  std::condition_variable mainWake_;
  DueTaskQueue mainTasks_;
  bool stopRequested_ = false;

  std::mutex poolMutex_;
  std::condition_variable poolWake_;
  std::multimap<std::pair<int, std::uint64_t>, Task> backgroundTasks_;
  std::uint64_t nextBackgroundSequence_ = 0;
  bool shuttingDown_ = false;
  bool backgroundStopped_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace pellora
