#pragma once

#include <functional>
#include <memory>

#include "core/runtime/Subscription.h"

namespace pellora {

// The signals that ask the process to stop.
enum class TerminationSignal {
  terminate,  // SIGTERM
  interrupt,  // SIGINT
  hangUp,     // SIGHUP: the session or terminal that started the program went away
};

// Turns termination signals into main-queue work, and ends the process.
//
// Threading: `watch` and the destruction of its subscription happen on the main queue. Handlers
// run on the main queue, never inside the signal handler; a signal that arrives while a handler
// is queued may be merged with it.
class TerminationSignals {
 public:
  virtual ~TerminationSignals() = default;

  // While the subscription lives the signal no longer ends the process by itself; each arrival
  // calls `handler`. When it is destroyed the earlier disposition of the signal returns.
  virtual std::unique_ptr<Subscription> watch(TerminationSignal signal,
                                              std::function<void()> handler) = 0;
  // Ends the process at once with this exit status. Buffered output is written, but nothing is
  // destroyed: background threads may still be at work with the program's objects.
  virtual void exitProcess(int status) = 0;
};

}  // namespace pellora
