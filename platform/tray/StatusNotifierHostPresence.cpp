#include "platform/tray/StatusNotifierHostPresence.h"

#include "core/runtime/ObserverSubscription.h"

namespace pellora {

StatusNotifierHostPresence::StatusNotifierHostPresence(TrayItemSource& source) : source_(source) {
  source_.setHostsChanged([this] { observers_.notify(); });
}

StatusNotifierHostPresence::~StatusNotifierHostPresence() {
  source_.setHostsChanged(nullptr);
}

std::unique_ptr<Subscription> StatusNotifierHostPresence::observe(std::function<void()> onChange) {
  return std::make_unique<ObserverSubscription>(observers_.add(std::move(onChange)));
}

}  // namespace pellora
