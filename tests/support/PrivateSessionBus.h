#pragma once

#include <sys/types.h>

#include <string>

namespace pellora::testing {

// A session bus of the test's own ("dbus-daemon --session"), stopped when the object goes.
// `isRunning` is false when the daemon could not be started.
class PrivateSessionBus {
 public:
  PrivateSessionBus();
  ~PrivateSessionBus();
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  bool isRunning() const { return pid_ > 0 && !address_.empty(); }
  const std::string& address() const { return address_; }
  // "DBUS_SESSION_BUS_ADDRESS=..." for the environment of child processes.
  std::string environmentEntry() const { return "DBUS_SESSION_BUS_ADDRESS=" + address_; }
  // Ends the daemon, and with it every connection to it.
  void stop();

 private:
  std::string address_;
  pid_t pid_ = -1;
};

}  // namespace pellora::testing
