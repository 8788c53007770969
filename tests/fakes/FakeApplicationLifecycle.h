/*
 * Lets a test fire the will-terminate notification by hand: each observeWillTerminate adds its
 * handler to one observer list, postWillTerminate notifies that list, and observerCount reports
 * how many handlers it holds.
 */
#pragma once

#include <functional>
#include <memory>

#include "core/ports/ApplicationLifecycle.h"
#include "core/runtime/ObserverList.h"

namespace pellora {

class FakeApplicationLifecycle final : public ApplicationLifecycle {
 public:
  std::unique_ptr<Subscription> observeWillTerminate(std::function<void()> handler) override {
    return std::make_unique<ObserverSubscription>(observers_.add(std::move(handler)));
  }

  void postWillTerminate() { observers_.notify(); }
  std::size_t observerCount() const { return observers_.size(); }

 private:
  ObserverList<> observers_;
};

}  // namespace pellora
