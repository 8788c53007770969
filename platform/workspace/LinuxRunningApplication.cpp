/*
 * Tells whether a listed process still runs, judged by its table entry, and asks it to quit with
 * SIGTERM.
 */
#include "platform/workspace/LinuxRunningApplication.h"

#include <signal.h>

namespace pellora {

bool LinuxRunningApplication::isTerminated() const {
  const auto status = processTable_.status(identity_.pid);
  // A process counts as gone when it is missing from the table, is a zombie ('Z') or dead ('X'),
  // or has a different start time, which means its pid was reused.
  return !status || status->state == 'Z' || status->state == 'X' ||
         status->startTime != identity_.startTime;
}

bool LinuxRunningApplication::terminate() {
  if (isTerminated()) {
    return false;
  }
  return kill(identity_.pid, SIGTERM) == 0;
}

}  // namespace pellora
