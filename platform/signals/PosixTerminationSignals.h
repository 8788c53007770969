#pragma once

#include "core/ports/TerminationSignals.h"
#include "core/runtime/Scheduler.h"

namespace pellora {

// Termination signals through a self-pipe: the signal handler only writes the signal's number
// to a pipe; a watcher thread reads it and posts the registered handlers to the main queue. The
// pipe and its watcher are set up on first use and stay for the rest of the process, so several
// instances (one per scheduler) may exist.
class PosixTerminationSignals final : public TerminationSignals {
 public:
  // The scheduler must outlive every subscription made here.
  explicit PosixTerminationSignals(Scheduler& scheduler) : scheduler_(scheduler) {}

  std::unique_ptr<Subscription> watch(TerminationSignal signal,
                                      std::function<void()> handler) override;
  // Writes the buffered output, then _exit: no destructor of a static runs, as other threads may
  // still use those objects.
  void exitProcess(int status) override;

 private:
  Scheduler& scheduler_;
};

}  // namespace pellora
