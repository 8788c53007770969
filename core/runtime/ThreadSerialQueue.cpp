#include "core/runtime/ThreadSerialQueue.h"

#include <future>

namespace pellora {

ThreadSerialQueue::ThreadSerialQueue() : thread_([this] { loop(); }) {}

ThreadSerialQueue::~ThreadSerialQueue() {
  {
    std::lock_guard lock(mutex_);
    finishing_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void ThreadSerialQueue::async(Task task) {
  // Notified under the lock: the queue may be destroyed as soon as its thread has run the task.
  std::lock_guard lock(mutex_);
  tasks_.push_back(std::move(task));
  wake_.notify_one();
}

void ThreadSerialQueue::sync(Task task) {
  if (std::this_thread::get_id() == thread_.get_id()) {
    task();  // already on the queue: waiting for ourselves would never end
    return;
  }
  std::promise<void> done;
  async([&] {
    task();
    done.set_value();
  });
  done.get_future().wait();
}

void ThreadSerialQueue::loop() {
  for (;;) {
    Task next;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return finishing_ || !tasks_.empty(); });
      if (tasks_.empty()) {
        return;
      }
      next = std::move(tasks_.front());
      tasks_.pop_front();
    }
    next();
  }
}

}  // namespace pellora
