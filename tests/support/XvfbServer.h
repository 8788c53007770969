#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

namespace pellora {

// A private virtual X server for tests: `Xvfb -displayfd` picks a free display number itself,
// so parallel test runs never collide. Stopped when destroyed. The environment variable
// PELLORA_XVFB_PROGRAM names another server program (tests of a missing server name none).
class XvfbServer {
 public:
  // Starts the server with one screen of `screenSize` ("<width>x<height>x<depth>") and waits
  // for it, at most `startTimeoutSeconds`.
  explicit XvfbServer(double startTimeoutSeconds = 5.0,
                      const std::string& screenSize = "640x480x24");
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // Whether tests that need the server must fail, not skip, when it cannot start: under CI (the
  // environment variable CI is "true") they are the only proof that the X11 code works.
  static bool requiredHere();

  bool running() const { return !display_.empty(); }
  // ":N", empty when the server could not be started.
  const std::string& display() const { return display_; }
  // Why the server is not running.
  const std::string& failure() const { return failure_; }

  // Runs a client program (looked up in PATH) with DISPLAY set to this server and waits for it at
  // most `timeoutSeconds`. Returns its exit status, or -1 when it could not start, was killed
  // or timed out.
  int runClient(const std::vector<std::string>& arguments, double timeoutSeconds = 5.0) const;

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string failure_;
};

}  // namespace pellora
