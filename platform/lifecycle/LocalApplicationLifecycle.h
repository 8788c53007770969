#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "core/ports/ApplicationLifecycle.h"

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
  struct Observers {
    std::uint64_t nextID = 0;
    std::map<std::uint64_t, std::function<void()>> handlers;
  };
  // Shared with the subscriptions, which may outlive the lifecycle object.
  std::shared_ptr<Observers> observers_ = std::make_shared<Observers>();
};

}  // namespace pellora
