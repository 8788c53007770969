#pragma once

#include <functional>
#include <memory>

#include "core/runtime/Subscription.h"

namespace pellora {

// Tells when the set of running applications changes: an application started or ended.
//
// Threading: `observe` and the destruction of its subscription happen on the main queue. The
// handler may be called on any thread, never after the subscription is gone; bursts of changes
// may be reported as one call, and a call means something did change.
class RunningApplicationsObserver {
 public:
  virtual ~RunningApplicationsObserver() = default;
  virtual std::unique_ptr<Subscription> observe(std::function<void()> onChange) = 0;
};

}  // namespace pellora
