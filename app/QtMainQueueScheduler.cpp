/*
 * Runs main-queue tasks on Qt's GUI thread from one mutex-guarded DueTaskQueue. Scheduling adds a
 * task and queues a single call of runDueTasks, which runs what is due and arms one single-shot
 * precise timer for the next due time. Background work, serial queues and the clock go straight to
 * the pool.
 */
#include "app/QtMainQueueScheduler.h"

#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace pellora {
namespace {

// The shortest interval of a repeating task; a zero interval would never let Qt's events run.
constexpr double kMinimumInterval = 1e-3;

}  // namespace

QtMainQueueScheduler::QtMainQueueScheduler(std::size_t workerCount)
    : context_(std::make_unique<QObject>()), pool_(workerCount) {
  timer_ = new QTimer(context_.get());
  timer_->setSingleShot(true);
  timer_->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer_, &QTimer::timeout, context_.get(), [this] { runDueTasks(); });
}

QtMainQueueScheduler::~QtMainQueueScheduler() = default;

double QtMainQueueScheduler::now() const {
  return pool_.now();
}

void QtMainQueueScheduler::post(Task task) {
  schedule(now(), std::move(task), 0);
}

std::shared_ptr<TaskHandle> QtMainQueueScheduler::postAfter(double seconds, Task task) {
  // A negative delay is clamped to zero, so the task is due at once, as with post.
  return schedule(now() + std::max(0.0, seconds), std::move(task), 0);
}

std::shared_ptr<TaskHandle> QtMainQueueScheduler::repeatEvery(double seconds, Task task) {
  // repeatEvery(0) becomes a 1 ms interval; the first run comes one interval after now.
  const double interval = std::max(seconds, kMinimumInterval);
  return schedule(now() + interval, std::move(task), interval);
}

std::shared_ptr<TaskHandle> QtMainQueueScheduler::schedule(double due, Task task, double interval) {
  std::shared_ptr<TaskHandle> handle;
  {
    std::lock_guard lock(mutex_);
    handle = tasks_.add(due, std::move(task), interval);
  }
  requestArm();
  return handle;
}

void QtMainQueueScheduler::requestArm() {
  // Only the first request since the last pass queues a call; later ones find the flag set and
  // rely on that call.
  if (!armRequested_.exchange(true)) {
    QMetaObject::invokeMethod(
        context_.get(), [this] { runDueTasks(); }, Qt::QueuedConnection);
  }
}

void QtMainQueueScheduler::runDueTasks() {
  // Cleared before the queue is read, so a task scheduled during this pass queues a fresh call
  // instead of being missed.
  armRequested_.store(false);
  // Only what is due now and was queued before this pass runs in it; tasks the pass posts wait
  // for the next one, so the toolkit's own events are never starved.
  const double current = now();
  DueTaskQueue::Mark passStart = 0;
  {
    std::lock_guard lock(mutex_);
    passStart = tasks_.mark();
  }
  for (;;) {
    std::optional<DueTaskQueue::TakenTask> due;
    {
      std::lock_guard lock(mutex_);
      due = tasks_.takeDue(current, passStart);
    }
    if (!due) {
      break;
    }
    // Runs outside the lock, so a task may schedule more without deadlocking.
    due->run();
  }
  std::lock_guard lock(mutex_);
  const std::optional<double> next = tasks_.nextDueTime();
  if (!next) {
    timer_->stop();
    return;
  }
  const double wait = std::max(0.0, *next - now());
  // Rounded up so the timer never fires before the task is due: 0.4 ms left waits 1 ms. Starting
  // the timer replaces any earlier arming.
  timer_->start(static_cast<int>(std::ceil(wait * 1000)));
}

void QtMainQueueScheduler::postBackground(QualityOfService quality, Task task) {
  pool_.postBackground(quality, std::move(task));
}

void QtMainQueueScheduler::concurrentFor(std::size_t count,
                                         const std::function<void(std::size_t)>& body) {
  pool_.concurrentFor(count, body);
}

void QtMainQueueScheduler::concurrentForBlocking(std::size_t count,
                                                 const std::function<void(std::size_t)>& body) {
  pool_.concurrentForBlocking(count, body);
}

std::unique_ptr<SerialQueue> QtMainQueueScheduler::makeSerialQueue(std::string label,
                                                                   QualityOfService quality) {
  return pool_.makeSerialQueue(std::move(label), quality);
}

}  // namespace pellora
