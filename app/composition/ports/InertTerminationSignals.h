#pragma once

#include <memory>

#include "core/ports/TerminationSignals.h"

namespace pellora {

// Termination signals left to the system: `watch` installs no handler (its handler is never
// called), so SIGTERM and SIGINT end the process as they would without the program.
class InertTerminationSignals final : public TerminationSignals {
 public:
  std::unique_ptr<Subscription> watch(TerminationSignal signal,
                                      std::function<void()> handler) override;
  // Writes the buffered output, then ends the process.
  void exitProcess(int status) override;
};

}  // namespace pellora
