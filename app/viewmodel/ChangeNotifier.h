#pragma once

#include <functional>
#include <utility>

#include "app/viewmodel/ViewModelProperty.h"
#include "core/runtime/ObserverList.h"

namespace pellora {

// Announces changes of an observable object's state to its observers, naming the property that
// changed. Main queue only. Observers may subscribe or unsubscribe while an announcement runs;
// one removed during an announcement is not called any more.
class ChangeNotifier {
 public:
  using Observer = std::function<void(ViewModelProperty property)>;
  // Unsubscribes when destroyed, cancelled or overwritten; may outlive the notifier.
  using Subscription = ObserverSubscription;

  [[nodiscard]] Subscription observe(Observer observer) {
    return observers_.add(std::move(observer));
  }
  void announce(ViewModelProperty property) const { observers_.notify(property); }

 private:
  ObserverList<ViewModelProperty> observers_;
};

// A property whose every write is announced, like a published property of the platform's
// observation facility: writing the same value still announces unless `setIfChanged` is used.
template <class Value>
class Published {
 public:
  Published(ChangeNotifier& notifier, ViewModelProperty property, Value initial = Value{})
      : notifier_(notifier), property_(property), value_(std::move(initial)) {}
  Published(const Published&) = delete;
  Published& operator=(const Published&) = delete;

  const Value& operator()() const { return value_; }

  void set(Value value) {
    value_ = std::move(value);
    notifier_.announce(property_);
  }

  // Writes and announces only a different value; returns whether it did.
  bool setIfChanged(Value value) {
    if (value_ == value) {
      return false;
    }
    set(std::move(value));
    return true;
  }

 private:
  ChangeNotifier& notifier_;
  ViewModelProperty property_;
  Value value_;
};

}  // namespace pellora
