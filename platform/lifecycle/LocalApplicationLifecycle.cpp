/*
 * Adapts the lifecycle port to an ObserverList: each observation becomes an ObserverSubscription,
 * and notifyWillTerminate hands the event to the list.
 */
#include "platform/lifecycle/LocalApplicationLifecycle.h"

namespace pellora {

std::unique_ptr<Subscription> LocalApplicationLifecycle::observeWillTerminate(
    std::function<void()> handler) {
  return std::make_unique<ObserverSubscription>(observers_.add(std::move(handler)));
}

void LocalApplicationLifecycle::notifyWillTerminate() {
  observers_.notify();
}

}  // namespace pellora
