/*
 * A subscription holds only a weak pointer to its list's registry, so ending it after the list is
 * gone does nothing, and the reset makes every later cancel do nothing.
 */
#include "core/runtime/ObserverSubscription.h"

#include <utility>

namespace pellora {

ObserverSubscription::ObserverSubscription(ObserverSubscription&& other) noexcept
    : registry_(std::move(other.registry_)), id_(other.id_) {
  other.registry_.reset();
}

ObserverSubscription& ObserverSubscription::operator=(ObserverSubscription&& other) noexcept {
  if (this != &other) {
    cancel();
    registry_ = std::move(other.registry_);
    id_ = other.id_;
    other.registry_.reset();
  }
  return *this;
}

ObserverSubscription::~ObserverSubscription() {
  cancel();
}

void ObserverSubscription::cancel() {
  if (auto registry = registry_.lock()) {
    registry->remove(id_);
  }
  registry_.reset();
}

}  // namespace pellora
