#pragma once

#include <functional>
#include <memory>

#include "core/runtime/Subscription.h"

namespace pellora {

// The program's own lifecycle notifications.
//
// Threading: register, and destroy the subscription, on the main queue. Handlers run on the main
// queue, synchronously while the program announces that it is about to quit.
class ApplicationLifecycle {
 public:
  virtual ~ApplicationLifecycle() = default;

  virtual std::unique_ptr<Subscription> observeWillTerminate(std::function<void()> handler) = 0;
};

}  // namespace pellora
