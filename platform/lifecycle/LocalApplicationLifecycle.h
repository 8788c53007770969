#pragma once

#include <functional>
#include <memory>

#include "core/ports/ApplicationLifecycle.h"
#include "core/runtime/ObserverList.h"

namespace pellora {

// The program's lifecycle on this platform: the application shell announces the end of the run
// with `notifyWillTerminate`, on the main queue.
class LocalApplicationLifecycle final : public ApplicationLifecycle {
 public:
  LocalApplicationLifecycle() = default;
  LocalApplicationLifecycle(const LocalApplicationLifecycle&) = delete;
  LocalApplicationLifecycle& operator=(const LocalApplicationLifecycle&) = delete;

  std::unique_ptr<Subscription> observeWillTerminate(std::function<void()> handler) override;
  // Calls every observer registered now, in registration order.
  void notifyWillTerminate();

 private:
  ObserverList<> observers_;
};

}  // namespace pellora
