#include "app/QtMainQueueScheduler.h"

#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <vector>

namespace pellora {
namespace {

class Handle final : public TaskHandle {
 public:
  explicit Handle(std::shared_ptr<std::atomic<bool>> cancelled)
      : cancelled_(std::move(cancelled)) {}
  void cancel() override { cancelled_->store(true); }

 private:
  std::shared_ptr<std::atomic<bool>> cancelled_;
};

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
  return schedule(now() + std::max(0.0, seconds), std::move(task), 0);
}

std::shared_ptr<TaskHandle> QtMainQueueScheduler::repeatEvery(double seconds, Task task) {
  const double interval = std::max(seconds, kMinimumInterval);
  return schedule(now() + interval, std::move(task), interval);
}

std::shared_ptr<TaskHandle> QtMainQueueScheduler::schedule(double due, Task task, double interval) {
  auto cancelled = std::make_shared<std::atomic<bool>>(false);
  {
    std::lock_guard lock(mutex_);
    tasks_.emplace(Key{due, nextSequence_++}, Entry{std::move(task), cancelled, interval});
  }
  requestArm();
  return std::make_shared<Handle>(std::move(cancelled));
}

void QtMainQueueScheduler::requestArm() {
  if (!armRequested_.exchange(true)) {
    QMetaObject::invokeMethod(
        context_.get(), [this] { runDueTasks(); }, Qt::QueuedConnection);
  }
}

void QtMainQueueScheduler::runDueTasks() {
  armRequested_.store(false);
  // Only what is due now and was queued before this pass runs in it; tasks the pass posts wait
  // for the next one, so the toolkit's own events are never starved.
  const double current = now();
  std::uint64_t lastSequence = 0;
  {
    std::lock_guard lock(mutex_);
    lastSequence = nextSequence_;
  }
  for (;;) {
    Entry entry;
    {
      std::lock_guard lock(mutex_);
      auto first = tasks_.begin();
      if (first == tasks_.end() || first->first.first > current ||
          first->first.second >= lastSequence) {
        break;
      }
      entry = std::move(first->second);
      tasks_.erase(first);
      if (entry.interval > 0 && !entry.cancelled->load()) {
        tasks_.emplace(Key{current + entry.interval, nextSequence_++}, entry);
      }
    }
    if (!entry.cancelled->load()) {
      entry.task();
    }
  }
  std::lock_guard lock(mutex_);
  if (tasks_.empty()) {
    timer_->stop();
    return;
  }
  const double wait = std::max(0.0, tasks_.begin()->first.first - now());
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
