/*
 * Stands in for the visibility service. Each activation request is queued with its completion, and
 * the test later resolves one by index with succeed() or fail(). A successful answer hands out an
 * Assertion that raises a shared counter for as long as it lives, so tests can see whether every
 * assertion handed out was dropped. Invalidations of this fake's own assertions are logged by id
 * and passed to onInvalidate.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/ports/VisibilityService.h"

namespace pellora {

// A visibility service whose activations wait until the test answers them.
class FakeVisibilityService final : public VisibilityService {
 public:
  class Assertion final : public VisibilityAssertion {
   public:
    // The counter is shared rather than held by the fake alone, so an assertion outliving the fake
    // still decrements valid memory.
    Assertion(int id, std::shared_ptr<int> liveCount) : id_(id), liveCount_(std::move(liveCount)) {
      ++*liveCount_;
    }
    ~Assertion() override { --*liveCount_; }
    int id() const { return id_; }

   private:
    int id_;
    std::shared_ptr<int> liveCount_;
  };

  struct Activation {
    std::vector<std::int64_t> systemItems;
    std::vector<std::string> allowed;
    ActivationCompletion completion;
    bool answered = false;
  };

  bool available = true;
  // Called as each assertion is invalidated, with its id.
  std::function<void(int)> onInvalidate;

  bool MBVisibilityIsAvailable() override { return available; }
  void MBVisibilityActivate(const std::vector<std::int64_t>& allowedSystemItems,
                            const std::vector<std::string>& allowedBundleIdentifiers,
                            ActivationCompletion completion) override {
    activations_.push_back({allowedSystemItems, allowedBundleIdentifiers, std::move(completion)});
  }
  void MBVisibilityInvalidate(const std::shared_ptr<VisibilityAssertion>& assertion) override {
    // Assertions of any other type are ignored: neither logged nor passed to onInvalidate.
    if (const auto* ours = dynamic_cast<const Assertion*>(assertion.get())) {
      invalidated_.push_back(ours->id());
      if (onInvalidate) {
        onInvalidate(ours->id());
      }
    }
  }

  std::size_t activationCount() const { return activations_.size(); }
  const Activation& activation(std::size_t index) const { return activations_.at(index); }
  // Answers the activation with a new assertion and returns the assertion's id.
  int succeed(std::size_t index) {
    // Ids start at 1 and rise by one per succeed(), so the first answered activation gets 1
    // whatever its index.
    const int id = nextAssertionID_++;
    answer(index, std::make_shared<Assertion>(id, liveAssertions_), std::nullopt);
    return id;
  }
  void fail(std::size_t index, std::optional<VisibilityError> error) {
    answer(index, nullptr, std::move(error));
  }
  const std::vector<int>& invalidated() const { return invalidated_; }
  // Assertions made and not yet destroyed.
  int liveAssertions() const { return *liveAssertions_; }

 private:
  void answer(std::size_t index, std::shared_ptr<VisibilityAssertion> assertion,
              std::optional<VisibilityError> error) {
    Activation& activation = activations_.at(index);
    // Each activation may be answered once; a second answer at the same index throws instead of
    // calling a completion already moved out.
    if (activation.answered) {
      throw std::logic_error("activation answered twice");
    }
    activation.answered = true;
    // Moved into a local before the call, so the completion may queue new activations, which can
    // reallocate activations_, without destroying the function being run.
    auto completion = std::move(activation.completion);
    completion(std::move(assertion), std::move(error));
  }

  std::vector<Activation> activations_;
  std::vector<int> invalidated_;
  int nextAssertionID_ = 1;
  // Starts at 0, goes up by one per succeed() and down as each Assertion is destroyed.
  std::shared_ptr<int> liveAssertions_ = std::make_shared<int>(0);
};

}  // namespace pellora
