#pragma once

#include <memory>
#include <utility>

namespace pellora {

// Lets callbacks, delayed tasks and observers outlive their owner safely: a guarded callable
// does nothing once the owner is destroyed. Owners keep a WeakOwner as their last member so it
// dies first. Guarded callables must be invoked on the owner's thread (the main queue), which is
// also where the owner is destroyed; background code posts to the main queue before invoking.
class WeakOwner {
 public:
  WeakOwner() = default;
  WeakOwner(const WeakOwner&) = delete;
  WeakOwner& operator=(const WeakOwner&) = delete;

  template <class Function>
  auto guard(Function function) const {
    return [alive = std::weak_ptr<const int>(alive_),
            function = std::move(function)](auto&&... arguments) mutable {
      if (alive.lock()) {
        function(std::forward<decltype(arguments)>(arguments)...);
      }
    };
  }

  // For code that must test liveness itself, e.g. before starting work whose result is guarded.
  std::weak_ptr<const int> token() const { return alive_; }

 private:
  std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

}  // namespace pellora
