#include "platform/lifecycle/LocalApplicationLifecycle.h"

#include <vector>

namespace pellora {
namespace {

template <class Observers>
class ObserverSubscription final : public Subscription {
 public:
  ObserverSubscription(std::weak_ptr<Observers> observers, std::uint64_t id)
      : observers_(std::move(observers)), id_(id) {}
  ~ObserverSubscription() override {
    if (auto observers = observers_.lock()) {
      observers->handlers.erase(id_);
    }
  }

 private:
  std::weak_ptr<Observers> observers_;
  std::uint64_t id_;
};

}  // namespace

std::unique_ptr<Subscription> LocalApplicationLifecycle::observeWillTerminate(
    std::function<void()> handler) {
  const std::uint64_t id = observers_->nextID++;
  observers_->handlers.emplace(id, std::move(handler));
  return std::make_unique<ObserverSubscription<Observers>>(observers_, id);
}

void LocalApplicationLifecycle::notifyWillTerminate() {
  std::vector<std::uint64_t> ids;
  for (const auto& [id, handler] : observers_->handlers) {
    ids.push_back(id);
  }
  // An observer may end its own or another observer's subscription while being told.
  for (const std::uint64_t id : ids) {
    auto found = observers_->handlers.find(id);
    if (found != observers_->handlers.end()) {
      auto handler = found->second;
      handler();
    }
  }
}

}  // namespace pellora
