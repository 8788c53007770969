#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/ports/TerminationSignals.h"
#include "core/runtime/ObserverList.h"

namespace pellora {

// Signals the test delivers by hand; exiting is recorded instead of done.
class FakeTerminationSignals final : public TerminationSignals {
 public:
  std::unique_ptr<Subscription> watch(TerminationSignal signal,
                                      std::function<void()> handler) override {
    return std::make_unique<ObserverSubscription>(watches_[signal].add(std::move(handler)));
  }
  void exitProcess(int status) override { exitStatuses_.push_back(status); }

  // Runs the handlers of every watch of this signal, as the main queue would.
  void deliver(TerminationSignal signal) { watches_[signal].notify(); }
  std::size_t watchCount() const {
    std::size_t count = 0;
    for (const auto& [signal, watches] : watches_) {
      count += watches.size();
    }
    return count;
  }
  const std::vector<int>& exitStatuses() const { return exitStatuses_; }

 private:
  std::map<TerminationSignal, ObserverList<>> watches_;
  std::vector<int> exitStatuses_;
};

}  // namespace pellora
