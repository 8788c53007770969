/*
 * Watching installs nothing; exiting flushes buffered output and then ends the process at once.
 */
#include "app/composition/ports/InertTerminationSignals.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace pellora {

std::unique_ptr<Subscription> InertTerminationSignals::watch(TerminationSignal,
                                                             std::function<void()>) {
  return std::make_unique<Subscription>();
}

void InertTerminationSignals::exitProcess(int status) {
  std::cout.flush();
  std::cerr.flush();
  // _exit runs no atexit handlers or static destructors, so output still buffered at this point
  // would be lost.
  std::fflush(nullptr);
  ::_exit(status);
}

}  // namespace pellora
