#pragma once

#include <cstdint>
#include <memory>

#include "core/runtime/Subscription.h"

namespace pellora {

// Keeps one observer of an `ObserverList` registered. Move-only; may outlive the list. Ending
// it (destruction, `cancel`, or moving another subscription into it) removes the observer at
// once, even while the list is notifying. Use it on the list's thread.
class ObserverSubscription final : public Subscription {
 public:
  // What a subscription removes its observer from.
  class Registry {
   public:
    virtual ~Registry() = default;
    virtual void remove(std::uint64_t id) = 0;
  };

  ObserverSubscription() = default;
  ObserverSubscription(std::weak_ptr<Registry> registry, std::uint64_t id)
      : registry_(std::move(registry)), id_(id) {}
  ObserverSubscription(ObserverSubscription&& other) noexcept;
  // Cancels this subscription first: the observer it held is never called again.
  ObserverSubscription& operator=(ObserverSubscription&& other) noexcept;
  ~ObserverSubscription() override;

  void cancel();

 private:
  std::weak_ptr<Registry> registry_;
  std::uint64_t id_ = 0;
};

}  // namespace pellora
