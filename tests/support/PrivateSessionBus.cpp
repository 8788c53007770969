/*
 * Starts a session dbus-daemon through a shell pipe, keeps the address and process id it prints,
 * and ends that process with SIGTERM on stop or destruction.
 */
#include "support/PrivateSessionBus.h"

#include <signal.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

namespace pellora::testing {
namespace {

// fgets keeps the line ending, so it is stripped before the address is used in an environment
// entry.
std::string trimmedLine(const char* text) {
  std::string line(text);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
    line.pop_back();
  }
  return line;
}

}  // namespace

PrivateSessionBus::PrivateSessionBus() {
  // The daemon forks into the background and prints its address, then its process id.
  std::unique_ptr<FILE, int (*)(FILE*)> output(
      popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r"), pclose);
  if (!output) {
    return;
  }
  char buffer[1024];
  if (!fgets(buffer, sizeof buffer, output.get())) {
    return;
  }
  address_ = trimmedLine(buffer);
  // Without a process id the daemon could not be stopped, so the address is cleared and isRunning
  // stays false.
  if (!fgets(buffer, sizeof buffer, output.get())) {
    address_.clear();
    return;
  }
  pid_ = static_cast<pid_t>(std::stol(trimmedLine(buffer)));
}

PrivateSessionBus::~PrivateSessionBus() {
  stop();
}

void PrivateSessionBus::stop() {
  if (pid_ > 0) {
    // The id becomes -1 first, so a later stop or the destructor signals nothing.
    kill(std::exchange(pid_, -1), SIGTERM);
  }
}

}  // namespace pellora::testing
