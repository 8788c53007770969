/*
 * Runs main-queue tasks on the thread that calls `run` or `runFor`, from a DueTaskQueue guarded by
 * mainMutex_. Background tasks run on a pool of workers fed from a multimap ordered by quality of
 * service, then posting order. Each kind runs after its lock is released. The destructor and
 * stopBackgroundWork both end the workers through endWorkers; the first call joins and clears
 * them, so later calls join nothing.
 */
#include "core/runtime/MainQueueScheduler.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "core/runtime/ThreadSerialQueue.h"

namespace pellora {
namespace {

double monotonicSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Shared by the caller and the helpers of one concurrentFor; helpers that start after the last
// iteration find nothing to do and never touch the caller's stack.
struct ConcurrentForState {
  std::function<void(std::size_t)> body;
  std::size_t count = 0;
  std::atomic<std::size_t> nextIndex{0};
  std::mutex mutex;
  std::condition_variable finished;
  std::size_t completed = 0;

  void work() {
    for (;;) {
      // fetch_add gives each index to exactly one thread; an index at or past count only tells
      // that thread to stop.
      const std::size_t index = nextIndex.fetch_add(1);
      if (index >= count) {
        return;
      }
      body(index);
      std::lock_guard lock(mutex);
      if (++completed == count) {
        finished.notify_all();
      }
    }
  }
};

}  // namespace

MainQueueScheduler::MainQueueScheduler(std::size_t workerCount) {
  if (workerCount == 0) {
    // hardware_concurrency may report 0; the max keeps the pool at two workers or more.
    workerCount = std::max<std::size_t>(2, std::thread::hardware_concurrency());
  }
  for (std::size_t i = 0; i < workerCount; ++i) {
    workers_.emplace_back([this] { workerLoop(); });
  }
}

MainQueueScheduler::~MainQueueScheduler() {
  endWorkers(false);
}

void MainQueueScheduler::stopBackgroundWork() {
  endWorkers(true);
}

void MainQueueScheduler::endWorkers(bool dropQueuedWork) {
  std::multimap<std::pair<int, std::uint64_t>, Task> dropped;
  {
    std::lock_guard lock(poolMutex_);
    // Without dropQueuedWork, workers keep taking tasks until the queue is empty before returning,
    // so the destructor waits for all queued background work.
    shuttingDown_ = true;
    if (dropQueuedWork) {
      backgroundStopped_ = true;
      dropped.swap(backgroundTasks_);
    }
  }
  poolWake_.notify_all();
  for (auto& worker : workers_) {
    worker.join();
  }
  workers_.clear();
  // What the dropped tasks hold is released here, on the owner's thread, outside the lock.
  dropped.clear();
}

double MainQueueScheduler::now() const {
  return monotonicSeconds();
}

void MainQueueScheduler::post(Task task) {
  schedule(now(), std::move(task), 0);
}

std::shared_ptr<TaskHandle> MainQueueScheduler::postAfter(double seconds, Task task) {
  return schedule(now() + std::max(0.0, seconds), std::move(task), 0);
}

std::shared_ptr<TaskHandle> MainQueueScheduler::repeatEvery(double seconds, Task task) {
  // The one-microsecond floor keeps a zero or negative interval above zero, so the task still
  // repeats instead of running once.
  const double interval = std::max(seconds, 1e-6);
  return schedule(now() + interval, std::move(task), interval);
}

std::shared_ptr<TaskHandle> MainQueueScheduler::schedule(double due, Task task, double interval) {
  // Notified under the lock: once the main thread can see the task it may run it, stop and
  // destroy the scheduler, so the poster must be done with the condition variable by then.
  std::lock_guard lock(mainMutex_);
  auto handle = mainTasks_.add(due, std::move(task), interval);
  mainWake_.notify_one();
  return handle;
}

void MainQueueScheduler::run() {
  runUntil(std::numeric_limits<double>::infinity());
}

void MainQueueScheduler::runFor(double seconds) {
  runUntil(now() + seconds);
}

void MainQueueScheduler::stop() {
  std::lock_guard lock(mainMutex_);  // notified under the lock, as in schedule()
  stopRequested_ = true;
  mainWake_.notify_one();
}

void MainQueueScheduler::runUntil(double deadline) {
  std::unique_lock lock(mainMutex_);
  // Reset on entry, so a stop() made while no loop ran does not end the next one.
  stopRequested_ = false;
  while (!stopRequested_) {
    const double current = now();
    if (current >= deadline) {
      return;
    }
    const auto due = mainTasks_.takeDue(current);
    if (!due) {
      // With nothing due it sleeps until the earliest due time or the deadline, whichever comes
      // first, and a post wakes it sooner: current 10, next due 12.5, deadline 11 gives a 1-second
      // wait.
      const double wakeAt = std::min(deadline, mainTasks_.nextDueTime().value_or(deadline));
      const auto wait = std::chrono::duration<double>(std::min(wakeAt - current, 3600.0));
      mainWake_.wait_for(lock, wait);
      continue;
    }
    // Unlocked while the task runs so that it can post or call stop.
    lock.unlock();
    due->run();
    lock.lock();
  }
}

void MainQueueScheduler::postBackground(QualityOfService quality, Task task) {
  std::lock_guard lock(poolMutex_);  // notified under the lock, as in schedule()
  if (backgroundStopped_) {
    return;
  }
  backgroundTasks_.emplace(std::pair{static_cast<int>(quality), nextBackgroundSequence_++},
                           std::move(task));
  poolWake_.notify_one();
}

void MainQueueScheduler::workerLoop() {
  for (;;) {
    Task next;
    {
      std::unique_lock lock(poolMutex_);
      poolWake_.wait(lock, [this] { return shuttingDown_ || !backgroundTasks_.empty(); });
      if (backgroundTasks_.empty()) {
        return;
      }
      // The first entry has the lowest quality value, which is the most urgent, then the earliest
      // posting.
      next = std::move(backgroundTasks_.begin()->second);
      backgroundTasks_.erase(backgroundTasks_.begin());
    }
    next();
  }
}

void MainQueueScheduler::concurrentFor(std::size_t count,
                                       const std::function<void(std::size_t)>& body) {
  if (count == 0) {
    return;
  }
  auto state = std::make_shared<ConcurrentForState>();
  state->body = body;
  state->count = count;
  // The caller does work itself, so at most count - 1 helpers and no more than the workers: count
  // 3 with 8 workers posts 2.
  const std::size_t helpers = std::min(count - 1, workers_.size());
  for (std::size_t i = 0; i < helpers; ++i) {
    postBackground(QualityOfService::userInitiated, [state] { state->work(); });
  }
  state->work();
  std::unique_lock lock(state->mutex);
  // The caller waits for completed to reach count, not for the helpers, which may start late or
  // never run while the caller takes every index.
  state->finished.wait(lock, [&] { return state->completed == state->count; });
}

void MainQueueScheduler::concurrentForBlocking(std::size_t count,
                                               const std::function<void(std::size_t)>& body) {
  std::atomic<std::size_t> nextIndex{0};
  const auto work = [&] {
    for (std::size_t index = nextIndex++; index < count; index = nextIndex++) {
      body(index);
    }
  };
  std::vector<std::thread> threads;
  // The calling thread works too, so extra is one less than min(count, 64): count 100 gives 63
  // threads, while count 1 or 0 gives none.
  const std::size_t extra = std::min(count, kBlockingThreadLimit) - std::min<std::size_t>(count, 1);
  threads.reserve(extra);
  for (std::size_t i = 0; i < extra; ++i) {
    threads.emplace_back(work);
  }
  work();
  for (auto& thread : threads) {
    thread.join();
  }
}

std::unique_ptr<SerialQueue> MainQueueScheduler::makeSerialQueue(std::string, QualityOfService) {
  return std::make_unique<ThreadSerialQueue>();
}

}  // namespace pellora
