/*
 * Runs scheduled work on a clock that moves only when the test moves it. Main tasks wait in a
 * DueTaskQueue by virtual due time, background tasks in a FIFO that serial queues also feed.
 * Nothing runs by itself: advanceTo, runReady, runBackgroundTasks and runUntilIdle run tasks on
 * the calling thread, dropping the mutex before each task so it can schedule more.
 */
#include "support/VirtualTimeScheduler.h"

#include <algorithm>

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
    // Each async posts one drain job; the first drain empties the deque, so later jobs may find
    // nothing, yet tasks still run first in, first out.
    scheduler_.postBackground(QualityOfService::unspecified, [state = state_] { drain(*state); });
  }

  // Runs everything queued earlier first, then the task, on the caller's thread, keeping a serial
  // queue's order.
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
  mainTasks_.add(now_, std::move(task));
}

std::shared_ptr<TaskHandle> VirtualTimeScheduler::postAfter(double seconds, Task task) {
  std::lock_guard lock(mutex_);
  // A negative delay is clamped to zero, making the task due now.
  return mainTasks_.add(now_ + std::max(0.0, seconds), std::move(task));
}

std::shared_ptr<TaskHandle> VirtualTimeScheduler::repeatEvery(double seconds, Task task) {
  std::lock_guard lock(mutex_);
  // A one-nanosecond floor keeps a zero or negative period from re-arming at the very time it ran,
  // which would make advanceTo loop without end.
  const double interval = std::max(seconds, 1e-9);
  return mainTasks_.add(now_ + interval, std::move(task), interval);
}

void VirtualTimeScheduler::postBackground(QualityOfService, Task task) {
  std::lock_guard lock(mutex_);
  backgroundTasks_.push_back(std::move(task));
}

void VirtualTimeScheduler::concurrentFor(std::size_t count,
                                         const std::function<void(std::size_t)>& body) {
  // Bodies run one after another in index order on the caller, so tests see a fixed order.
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
  std::optional<DueTaskQueue::TakenTask> due;
  {
    std::lock_guard lock(mutex_);
    const std::optional<double> dueTime = mainTasks_.nextDueTime();
    if (!dueTime || *dueTime > limit) {
      return false;
    }
    // max keeps the clock from moving back when an overdue task runs late.
    now_ = std::max(now_, *dueTime);
    // Re-armed from its due time before it runs, so a timer keeps its rhythm and the task may
    // cancel itself.
    due = mainTasks_.takeDue(now_);
  }
  due->run();
  return true;
}

void VirtualTimeScheduler::advanceBy(double seconds) {
  advanceTo(now() + seconds);
}

void VirtualTimeScheduler::advanceTo(double time) {
  while (runNextDueBy(time)) {
  }
  std::lock_guard lock(mutex_);
  // The clock ends exactly at time even if nothing was due then: advanceBy(5) from 10 with a timer
  // at 12 runs it at 12 and ends at 15.
  now_ = std::max(now_, time);
}

std::optional<double> VirtualTimeScheduler::nextDueTime() const {
  std::lock_guard lock(mutex_);
  return mainTasks_.nextDueTime();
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
    // Repeats until a whole pass runs nothing, because background tasks may post main tasks and
    // the reverse; the clock does not move here.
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
