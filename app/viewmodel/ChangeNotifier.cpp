#include "app/viewmodel/ChangeNotifier.h"

#include <vector>

namespace pellora {

ChangeNotifier::Subscription::~Subscription() {
  cancel();
}

void ChangeNotifier::Subscription::cancel() {
  if (auto observers = observers_.lock()) {
    observers->erase(id_);
  }
  observers_.reset();
}

ChangeNotifier::Subscription ChangeNotifier::observe(Observer observer) {
  const std::uint64_t id = nextId_++;
  observers_->emplace(id, std::move(observer));
  return Subscription(observers_, id);
}

void ChangeNotifier::announce(std::string_view property) const {
  // Observers may (un)subscribe while we call them: walk a snapshot of the ids and look each up.
  std::vector<std::uint64_t> ids;
  ids.reserve(observers_->size());
  for (const auto& [id, observer] : *observers_) {
    ids.push_back(id);
  }
  const auto keepAlive = observers_;
  for (std::uint64_t id : ids) {
    auto found = keepAlive->find(id);
    if (found != keepAlive->end()) {
      Observer observer = found->second;  // the observer may unsubscribe itself while running
      observer(property);
    }
  }
}

}  // namespace pellora
