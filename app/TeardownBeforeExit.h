#pragma once

#include <functional>
#include <memory>

#include "core/ports/TerminationSignals.h"

namespace pellora {

// Termination signals that run the application's teardown before the process ends, so that a
// signal completes the pending layout write exactly as quitting from the menu does.
class TeardownBeforeExit final : public TerminationSignals {
 public:
  explicit TeardownBeforeExit(TerminationSignals& inner) : inner_(inner) {}

  // Runs on the main queue right before the process ends.
  std::function<void()> teardown;

  std::unique_ptr<Subscription> watch(TerminationSignal signal,
                                      std::function<void()> handler) override {
    return inner_.watch(signal, std::move(handler));
  }
  void exitProcess(int status) override {
    if (teardown) {
      teardown();
    }
    inner_.exitProcess(status);
  }

 private:
  TerminationSignals& inner_;
};

}  // namespace pellora
