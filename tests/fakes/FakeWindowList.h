/*
 * Returns a test-set list of on-screen windows as a copy under a mutex, and counts every read
 * atomically so tests can see how often the code asked.
 */
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "core/ports/WindowList.h"

namespace pellora {

// The windows on screen, set by the test. Thread-safe.
class FakeWindowList final : public WindowList {
 public:
  std::vector<Window> onScreenWindows() const override {
    // Counted before locking, so a read waiting on setWindows is already counted.
    reads_++;
    std::lock_guard lock(mutex_);
    return windows_;
  }

  void setWindows(std::vector<Window> windows) {
    std::lock_guard lock(mutex_);
    windows_ = std::move(windows);
  }
  int reads() const { return reads_; }

 private:
  mutable std::mutex mutex_;
  std::vector<Window> windows_;
  mutable std::atomic<int> reads_{0};
};

}  // namespace pellora
