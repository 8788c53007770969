#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace pellora {

// Priority of background work, from most to least urgent.
enum class QualityOfService { userInteractive, userInitiated, utility, background, unspecified };

// Cancels a delayed task or a repeating timer. Cancelling twice, or after the task ran, does
// nothing. Destroying the handle does not cancel.
class TaskHandle {
 public:
  virtual ~TaskHandle() = default;
  virtual void cancel() = 0;
};

// A queue whose tasks run one at a time, in the order they were submitted.
class SerialQueue {
 public:
  using Task = std::function<void()>;
  virtual ~SerialQueue() = default;
  // Queues the task and returns at once.
  virtual void async(Task task) = 0;
  // Runs the task on the queue after everything queued before it, and waits for it.
  virtual void sync(Task task) = 0;
};

// The program's clock and queues.
//
// Threading: `post`, `postAfter`, `repeatEvery` and `postBackground` may be called from any
// thread. Tasks given to `post`, `postAfter` and `repeatEvery` run on the main queue; tasks with
// the same due time run in posting order. Tasks never throw: an exception escaping a task ends the
// program, so tasks catch what they call.
class Scheduler {
 public:
  using Task = std::function<void()>;
  virtual ~Scheduler() = default;

  // Seconds on a monotonic clock.
  virtual double now() const = 0;

  virtual void post(Task task) = 0;
  virtual std::shared_ptr<TaskHandle> postAfter(double seconds, Task task) = 0;
  // Runs the task every `seconds`, first after one interval, until the handle is cancelled.
  virtual std::shared_ptr<TaskHandle> repeatEvery(double seconds, Task task) = 0;

  // Runs the task on the background pool. It must not touch main-queue state: it posts results.
  virtual void postBackground(QualityOfService quality, Task task) = 0;
  // Runs body(0) ... body(count - 1) concurrently and returns when every iteration has finished.
  virtual void concurrentFor(std::size_t count, const std::function<void(std::size_t)>& body) = 0;
  // The same for iterations that mostly wait on other processes (requests with time limits):
  // they run on threads of their own, so a peer that never answers holds up only its own
  // iteration and the whole loop ends within about one iteration's time limit.
  virtual void concurrentForBlocking(std::size_t count,
                                     const std::function<void(std::size_t)>& body) = 0;

  virtual std::unique_ptr<SerialQueue> makeSerialQueue(std::string label,
                                                       QualityOfService quality) = 0;
};

}  // namespace pellora
