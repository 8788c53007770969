/*
 * Starts a private Xvfb server for tests and runs X clients against it. The constructor spawns the
 * server through `spawn`, giving it a pipe for -displayfd, and reads the display number the server
 * writes there until a deadline passes. `runClient` spawns a client whose environment sets DISPLAY
 * to that display and waits for it through `waitFor`. The destructor sends SIGTERM and reaps the
 * server. `pid_` is set as soon as the spawn succeeds, so the destructor also stops a server that
 * never reported a display; `display_` is set only once a full line has arrived.
 */
#include "support/XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

// `environmentWith` reads this; POSIX leaves its declaration to the program.
extern char** environ;

namespace pellora {
namespace {

using Clock = std::chrono::steady_clock;

// Truncates toward zero: 0.0015 seconds gives 1 ms, and 5.0 gives 5000 ms.
std::chrono::milliseconds milliseconds(double seconds) {
  return std::chrono::milliseconds(static_cast<long>(seconds * 1000));
}

// Builds the null-terminated pointer array that the spawn calls need. The pointers point into
// `texts`, so `texts` must stay alive and unchanged while the result is in use.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (std::string& text : texts) {
    result.push_back(text.data());
  }
  result.push_back(nullptr);
  return result;
}

// Spawns with standard input and output from /dev/null so test output stays clean.
std::optional<pid_t> spawn(std::vector<std::string> arguments, std::vector<std::string> environment,
                           int closeInChild = -1) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Each of the three standard descriptors is reopened in the child only; the parent's own
  // descriptors are untouched.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // The constructor uses this to keep its pipe's read end out of the server. The default of -1
  // closes nothing extra.
  if (closeInChild >= 0) {
    posix_spawn_file_actions_addclose(&actions, closeInChild);
  }
  auto argv = pointers(arguments);
  auto envp = pointers(environment);
  pid_t pid = -1;
  // posix_spawnp searches PATH for argv[0], so "Xvfb" and client names need no full path. A
  // nonzero result means no child was started, and nullopt is returned.
  const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    return std::nullopt;
  }
  return pid;
}

// The current environment with DISPLAY replaced, or removed when `display` is empty.
std::vector<std::string> environmentWith(const std::string& display) {
  std::vector<std::string> result;
  // Every entry is copied except those starting with "DISPLAY=", so the result holds at most one
  // DISPLAY, the one added below.
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "DISPLAY=", 8) != 0) {
      result.emplace_back(*entry);
    }
  }
  if (!display.empty()) {
    result.push_back("DISPLAY=" + display);
  }
  return result;
}

// Waits for the child at most `timeout`, then kills it. The exit status, or -1.
int waitFor(pid_t pid, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  int status = 0;
  // WNOHANG makes waitpid return 0 while the child still runs. Checking every 5 ms keeps the wait
  // within the timeout plus one sleep; a 3 s timeout allows about 600 checks.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() >= deadline) {
      // After the deadline the child is killed and then reaped with a blocking wait, so no zombie
      // is left behind; -1 is returned whatever its final status.
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A child ended by a signal also gives -1, the same value as a timeout.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// Only the exact text "true" counts; an unset variable or a value such as "1" gives false.
bool XvfbServer::requiredHere() {
  const char* ci = std::getenv("CI");
  return ci && std::strcmp(ci, "true") == 0;
}

XvfbServer::XvfbServer(double startTimeoutSeconds, const std::string& screenSize) {
  int ends[2];
  // Both ends start close-on-exec. Clearing the flag on the write end only, next, leaves exactly
  // that end open in the server.
  if (pipe2(ends, O_CLOEXEC) != 0) {
    failure_ = "no pipe for -displayfd";
    return;
  }
  // The write end must survive exec; the read end must not.
  fcntl(ends[1], F_SETFD, 0);
  const char* program = std::getenv("PELLORA_XVFB_PROGRAM");
  // The write end's descriptor number is passed as text. The server gets an environment without
  // DISPLAY, and the file action also closes the read end in the child.
  const auto pid = spawn({program ? program : "Xvfb", "-displayfd", std::to_string(ends[1]),
                          "-screen", "0", screenSize, "-nolisten", "tcp", "-noreset"},
                         environmentWith(""), ends[0]);
  // With the parent's copy of the write end closed, the read end reports end-of-file once the
  // server exits. That ends the loop below instead of leaving it to wait out the deadline.
  close(ends[1]);
  if (!pid) {
    close(ends[0]);
    failure_ = "Xvfb could not be run (is it installed?)";
    return;
  }
  pid_ = *pid;
  // Xvfb writes its display number once it accepts clients. Without -noreset it would reset
  // whenever its last client leaves, refusing connections meanwhile.
  std::string number;
  const auto deadline = Clock::now() + milliseconds(startTimeoutSeconds);
  pollfd readable{ends[0], POLLIN, 0};
  // The number can arrive over several reads, so the pieces are appended until a newline shows up
  // or the deadline passes.
  while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // The wait is the time left plus 1 ms, so a remainder under a millisecond still waits instead
    // of returning 0 at once. A timeout or an interrupted poll goes back to the deadline check.
    if (poll(&readable, 1, static_cast<int>(left.count()) + 1) <= 0) {
      continue;
    }
    char buffer[16];
    const ssize_t count = read(ends[0], buffer, sizeof buffer);
    if (count <= 0) {
      break;  // the server exited
    }
    number.append(buffer, static_cast<std::size_t>(count));
  }
  close(ends[0]);
  // `failure_` is set here but `pid_` is kept, so the destructor still terminates the silent
  // server.
  if (number.find('\n') == std::string::npos) {
    failure_ = "Xvfb did not report a display within the time limit";
    return;
  }
  // If the server writes "99\n", `display_` becomes ":99".
  display_ = ":" + number.substr(0, number.find('\n'));
}

XvfbServer::~XvfbServer() {
  // `pid_` stays -1 when the pipe or the spawn failed; then there is nothing to stop.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    // SIGTERM comes first. `waitFor` falls back to SIGKILL if the server has not exited within 3
    // s.
    waitFor(pid_, std::chrono::seconds(3));
  }
}

int XvfbServer::runClient(const std::vector<std::string>& arguments, double timeoutSeconds) const {
  // When the server never started, `display_` is empty, and the client runs with DISPLAY removed
  // rather than set.
  const auto pid = spawn(arguments, environmentWith(display_));
  if (!pid) {
    return -1;
  }
  return waitFor(*pid, milliseconds(timeoutSeconds));
}

}  // namespace pellora
