#include "support/VirtualTimeScheduler.h"

#include <algorithm>
#include <atomic>

#include "core/runtime/CancellationFlag.h"

namespace pellora {
namespace {

// Tasks wait in a shared deque so that queued work survives the queue object, as on a real queue.
class VirtualSerialQueue final : public SerialQueue {
 public:
  explicit VirtualSerialQueue(VirtualTimeScheduler& scheduler) : scheduler_(scheduler) {}

  void async(Task task) override {
    {
      std::lock_guard lock(state_->mutex);
      state_->pending.push_back(std::move(task));
    }
    scheduler_.postBackground(QualityOfService::unspecified, [state = state_] { drain(*state); });
  }

  void sync(Task task) override {
    drain(*state_);
    task();
  }

 private:
  struct State {
    std::mutex mutex;
    std::deque<Task> pending;
  };

  static void drain(State& state) {
    for (;;) {
      Task next;
      {
        std::lock_guard lock(state.mutex);
        if (state.pending.empty()) {
          return;
        }
        next = std::move(state.pending.front());
        state.pending.pop_front();
      }
      next();
    }
  }

  VirtualTimeScheduler& scheduler_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace

double VirtualTimeScheduler::now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

void VirtualTimeScheduler::post(Task task) {
  std::lock_guard lock(mutex_);
  schedule(now_, std::move(task), 0);
}

std::shared_ptr<TaskHandle> VirtualTimeScheduler::postAfter(double seconds, Task task) {
  std::lock_guard lock(mutex_);
  return schedule(now_ + std::max(0.0, seconds), std::move(task), 0);
}

std::shared_ptr<TaskHandle> VirtualTimeScheduler::repeatEvery(double seconds, Task task) {
  std::lock_guard lock(mutex_);
  const double interval = std::max(seconds, 1e-9);
  return schedule(now_ + interval, std::move(task), interval);
}

std::shared_ptr<TaskHandle> VirtualTimeScheduler::schedule(double due, Task task, double interval) {
  auto handle = std::make_shared<CancellationFlag>();
  auto cancelled = handle->flag();
  mainTasks_.emplace(Key{due, nextSequence_++}, Entry{std::move(task), cancelled, interval});
  return handle;
}

void VirtualTimeScheduler::postBackground(QualityOfService, Task task) {
  std::lock_guard lock(mutex_);
  backgroundTasks_.push_back(std::move(task));
}

void VirtualTimeScheduler::concurrentFor(std::size_t count,
                                         const std::function<void(std::size_t)>& body) {
  for (std::size_t index = 0; index < count; ++index) {
    body(index);
  }
}

void VirtualTimeScheduler::concurrentForBlocking(std::size_t count,
                                                 const std::function<void(std::size_t)>& body) {
  concurrentFor(count, body);
}

std::unique_ptr<SerialQueue> VirtualTimeScheduler::makeSerialQueue(std::string, QualityOfService) {
  return std::make_unique<VirtualSerialQueue>(*this);
}

bool VirtualTimeScheduler::runNextDueBy(double limit) {
  Entry entry;
  {
    std::lock_guard lock(mutex_);
    auto next = mainTasks_.begin();
    if (next == mainTasks_.end() || next->first.first > limit) {
      return false;
    }
    now_ = std::max(now_, next->first.first);
    entry = std::move(next->second);
    mainTasks_.erase(next);
    if (*entry.cancelled) {
      return true;
    }
    if (entry.interval > 0) {
      // Re-arm before running so the timer keeps its rhythm and the task may cancel itself.
      mainTasks_.emplace(Key{now_ + entry.interval, nextSequence_++}, entry);
    }
  }
  entry.task();
  return true;
}

void VirtualTimeScheduler::advanceBy(double seconds) {
  advanceTo(now() + seconds);
}

void VirtualTimeScheduler::advanceTo(double time) {
  while (runNextDueBy(time)) {
  }
  std::lock_guard lock(mutex_);
  now_ = std::max(now_, time);
}

std::optional<double> VirtualTimeScheduler::nextDueTime() const {
  std::lock_guard lock(mutex_);
  if (mainTasks_.empty()) {
    return std::nullopt;
  }
  return mainTasks_.begin()->first.first;
}

std::size_t VirtualTimeScheduler::runReady() {
  std::size_t ran = 0;
  while (runNextDueBy(now())) {
    ++ran;
  }
  return ran;
}

std::size_t VirtualTimeScheduler::runBackgroundTasks() {
  std::size_t ran = 0;
  for (;;) {
    Task next;
    {
      std::lock_guard lock(mutex_);
      if (backgroundTasks_.empty()) {
        return ran;
      }
      next = std::move(backgroundTasks_.front());
      backgroundTasks_.pop_front();
    }
    next();
    ++ran;
  }
}

void VirtualTimeScheduler::runUntilIdle() {
  for (;;) {
    const std::size_t ranBackground = runBackgroundTasks();
    if (runReady() == 0 && ranBackground == 0) {
      return;
    }
  }
}

std::size_t VirtualTimeScheduler::pendingMainTaskCount() const {
  std::lock_guard lock(mutex_);
  return mainTasks_.size();
}

std::size_t VirtualTimeScheduler::pendingBackgroundTaskCount() const {
  std::lock_guard lock(mutex_);
  return backgroundTasks_.size();
}

}  // namespace pellora
