#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "core/runtime/Scheduler.h"

namespace pellora {

// A serial queue backed by one thread of its own. Destruction waits for the queued tasks.
class ThreadSerialQueue final : public SerialQueue {
 public:
  ThreadSerialQueue();
  ~ThreadSerialQueue() override;
  ThreadSerialQueue(const ThreadSerialQueue&) = delete;
  ThreadSerialQueue& operator=(const ThreadSerialQueue&) = delete;

  void async(Task task) override;
  void sync(Task task) override;

 private:
  void loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> tasks_;
  bool finishing_ = false;
  std::thread thread_;
};

}  // namespace pellora
