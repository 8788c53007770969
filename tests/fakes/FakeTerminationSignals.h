#pragma once

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "core/ports/TerminationSignals.h"

namespace pellora {

// Signals the test delivers by hand; exiting is recorded instead of done.
class FakeTerminationSignals final : public TerminationSignals {
 public:
  std::unique_ptr<Subscription> watch(TerminationSignal signal,
                                      std::function<void()> handler) override {
    const int id = nextID_++;
    watches_->emplace(id, std::pair{signal, std::move(handler)});
    return std::make_unique<Registration>(watches_, id);
  }
  void exitProcess(int status) override { exitStatuses_.push_back(status); }

  // Runs the handlers of every watch of this signal, as the main queue would.
  void deliver(TerminationSignal signal) {
    auto current = *watches_;
    for (auto& [id, watch] : current) {
      if (watch.first == signal) {
        watch.second();
      }
    }
  }
  std::size_t watchCount() const { return watches_->size(); }
  const std::vector<int>& exitStatuses() const { return exitStatuses_; }

 private:
  using Watches = std::map<int, std::pair<TerminationSignal, std::function<void()>>>;
  class Registration final : public Subscription {
   public:
    Registration(std::weak_ptr<Watches> watches, int id) : watches_(watches), id_(id) {}
    ~Registration() override {
      if (auto watches = watches_.lock()) {
        watches->erase(id_);
      }
    }

   private:
    std::weak_ptr<Watches> watches_;
    int id_;
  };

  int nextID_ = 0;
  std::shared_ptr<Watches> watches_ = std::make_shared<Watches>();
  std::vector<int> exitStatuses_;
};

}  // namespace pellora
