#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "core/runtime/ObserverSubscription.h"

namespace pellora {

// Observers called in the order they were added, each kept registered by the subscription
// `add` returns. Single-threaded (the main queue). Observers may add or end subscriptions while
// they are notified: one removed meanwhile is not called any more, one added is called from the
// next notification on.
template <class... Arguments>
class ObserverList {
 public:
  using Observer = std::function<void(Arguments...)>;

  ObserverList() = default;
  ObserverList(const ObserverList&) = delete;
  ObserverList& operator=(const ObserverList&) = delete;

  [[nodiscard]] ObserverSubscription add(Observer observer) {
    const std::uint64_t id = nextID_++;
    registry_->observers.emplace(id, std::move(observer));
    return ObserverSubscription(registry_, id);
  }

  void notify(Arguments... arguments) const {
    std::vector<std::uint64_t> ids;
    ids.reserve(registry_->observers.size());
    for (const auto& [id, observer] : registry_->observers) {
      ids.push_back(id);
    }
    const auto keepAlive = registry_;  // an observer may destroy the list's owner
    for (const std::uint64_t id : ids) {
      const auto found = keepAlive->observers.find(id);
      if (found != keepAlive->observers.end()) {
        Observer observer = found->second;  // it may end its own subscription while running
        observer(arguments...);
      }
    }
  }

  std::size_t size() const { return registry_->observers.size(); }

 private:
  struct Registry final : ObserverSubscription::Registry {
    std::map<std::uint64_t, Observer> observers;
    void remove(std::uint64_t id) override { observers.erase(id); }
  };

  std::shared_ptr<Registry> registry_ = std::make_shared<Registry>();
  std::uint64_t nextID_ = 1;
};

}  // namespace pellora
