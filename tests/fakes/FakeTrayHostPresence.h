#pragma once

#include <functional>
#include <memory>

#include "core/ports/TrayHostPresence.h"
#include "core/runtime/ObserverList.h"

namespace pellora {

// Another tray host the test lets come and go.
class FakeTrayHostPresence final : public TrayHostPresence {
 public:
  bool anotherHostShowsItems() const override { return shown_; }
  bool watcherNameSquatted() const override { return squatted_; }
  std::unique_ptr<Subscription> observe(std::function<void()> onChange) override {
    return std::make_unique<ObserverSubscription>(observers_.add(std::move(onChange)));
  }

  // Announces the change only when there is one, as the port promises.
  void setAnotherHostShowsItems(bool shown) {
    if (shown_ != shown) {
      shown_ = shown;
      observers_.notify();
    }
  }
  void setWatcherNameSquatted(bool squatted) {
    if (squatted_ != squatted) {
      squatted_ = squatted;
      observers_.notify();
    }
  }
  std::size_t observerCount() const { return observers_.size(); }

 private:
  bool shown_ = false;
  bool squatted_ = false;
  ObserverList<> observers_;
};

}  // namespace pellora
