/*
 * Starts a program with posix_spawn, giving it the test's own environment minus any names the
 * caller sets, followed by the caller's entries, and optionally sending its standard error to a
 * file. The object then owns the child. waitForEnd polls through eventually until waitpid reaps
 * it, and the destructor kills and reaps a child that was never reaped, so no child outlives its
 * object.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string_view>
#include <thread>

extern char** environ;

namespace pellora::testing {

ChildProcess::ChildProcess(const std::filesystem::path& program,
                           const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment,
                           const std::filesystem::path& standardError) {
  // argv[0] is the program's path. The char pointers point into argumentTexts, so that vector must
  // not change once they are taken.
  std::vector<std::string> argumentTexts{program.string()};
  argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& text : argumentTexts) {
    argv.push_back(text.data());
  }
  argv.push_back(nullptr);

  std::vector<std::string> environmentTexts(environment);
  const auto overridden = [&](std::string_view entry) {
    const auto equals = entry.find('=');
    if (equals == std::string_view::npos) {
      return false;
    }
    // The name keeps its '=', so "HOME=/tmp/x" drops an inherited "HOME=/root" but keeps
    // "HOMEPATH=...". Inherited entries without '=' are never dropped.
    const auto name = entry.substr(0, equals + 1);
    return std::any_of(environment.begin(), environment.end(),
                       [&](const std::string& text) { return text.starts_with(name); });
  };
  std::vector<char*> envp;
  for (char** entry = environ; *entry; ++entry) {
    if (!overridden(*entry)) {
      envp.push_back(*entry);
    }
  }
  for (auto& text : environmentTexts) {
    envp.push_back(text.data());
  }
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!standardError.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, standardError.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
  }
  // posix_spawn returns an error number instead of setting errno, and only a nonzero result counts
  // as failure.
  const int failed =
      posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    throw std::runtime_error("cannot start " + program.string());
  }
}

ChildProcess::~ChildProcess() {
  // An unreaped child is either still running or a zombie; the blocking waitpid after SIGKILL
  // clears it in both cases.
  if (!reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

void ChildProcess::sendSignal(int signal) const {
  kill(pid_, signal);
}

std::optional<ChildProcess::Ending> ChildProcess::waitForEnd(double seconds) {
  std::optional<Ending> ending;
  eventually(seconds, [&] {
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child runs and -1 once it was already reaped. A
    // second call after a successful one therefore returns nothing when the time is up.
    if (waitpid(pid_, &status, WNOHANG) != pid_) {
      return false;
    }
    reaped_ = true;
    // An exit gives {true, status, 0} and a signal gives {false, 0, signal}; any other change
    // leaves both numbers zero.
    ending = WIFEXITED(status) ? Ending{true, WEXITSTATUS(status), 0}
                               : Ending{false, 0, WIFSIGNALED(status) ? WTERMSIG(status) : 0};
    return true;
  });
  return ending;
}

// The condition is always tried at least once, even with zero seconds. It is tried before the
// deadline check, so a condition that turns true just as time runs out still counts.
bool eventually(double seconds, const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (condition()) {
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace pellora::testing
