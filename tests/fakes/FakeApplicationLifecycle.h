#pragma once

#include <functional>
#include <map>
#include <memory>

#include "core/ports/ApplicationLifecycle.h"

namespace pellora {

class FakeApplicationLifecycle final : public ApplicationLifecycle {
 public:
  std::unique_ptr<Subscription> observeWillTerminate(std::function<void()> handler) override {
    const int id = nextID_++;
    observers_->emplace(id, std::move(handler));
    return std::make_unique<Registration>(observers_, id);
  }

  void postWillTerminate() {
    auto current = *observers_;
    for (auto& [id, handler] : current) {
      handler();
    }
  }
  std::size_t observerCount() const { return observers_->size(); }

 private:
  using Observers = std::map<int, std::function<void()>>;
  class Registration final : public Subscription {
   public:
    Registration(std::weak_ptr<Observers> observers, int id) : observers_(observers), id_(id) {}
    ~Registration() override {
      if (auto observers = observers_.lock()) {
        observers->erase(id_);
      }
    }

   private:
    std::weak_ptr<Observers> observers_;
    int id_;
  };

  int nextID_ = 0;
  std::shared_ptr<Observers> observers_ = std::make_shared<Observers>();
};

}  // namespace pellora
