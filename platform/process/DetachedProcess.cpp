/*
 * Starts a program through a double fork. The child makes a new session, forks a grandchild that
 * becomes the program, and exits at once, so the caller reaps it and the system adopts the
 * grandchild. A close-on-exec pipe reports the outcome: a successful exec closes it with nothing
 * written, and a failure in either child writes its errno there.
 */
#include "platform/process/DetachedProcess.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace pellora {
namespace {

// Runs in the forked child, where only async-signal-safe calls are allowed: reports errno
// through the pipe and ends.
[[noreturn]] void failChild(int reportPipe) {
  // Taken before write, which may change errno.
  const int code = errno;
  [[maybe_unused]] const auto ignored = ::write(reportPipe, &code, sizeof code);
  ::_exit(127);
}

// Clears the signal mask and handlers inherited from the calling thread, so the program starts
// with defaults.
[[noreturn]] void becomeProgram(const char* path, char* const* argv, int reportPipe) {
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  for (int signal = 1; signal < NSIG; ++signal) {
    ::sigaction(signal, &standard, nullptr);  // fails harmlessly for KILL, STOP and unused ones
  }
  const int null = ::open("/dev/null", O_RDWR);
  if (null < 0 || ::dup2(null, 0) < 0 || ::dup2(null, 1) < 0 || ::dup2(null, 2) < 0) {
    failChild(reportPipe);
  }
  // Everything else closes on exec, the report pipe included, so that success closes it.
  ::syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC);
  ::execve(path, argv, environ);
  // Reached only when execve returned, which means it failed.
  failChild(reportPipe);
}

}  // namespace

std::optional<PlatformError> DetachedProcess::spawn(const std::filesystem::path& executable,
                                                    const std::vector<std::string>& arguments) {
  // argv points into words, so words must stay unchanged until the fork.
  std::vector<std::string> words{executable.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);

  int reportPipe[2];
  if (::pipe2(reportPipe, O_CLOEXEC) != 0) {
    return PlatformError{"Cannot start " + executable.string() + ": " + std::strerror(errno)};
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(reportPipe[0]);
    if (::setsid() < 0) {
      failChild(reportPipe[1]);
    }
    const pid_t grandchild = ::fork();
    if (grandchild < 0) {
      failChild(reportPipe[1]);
    }
    if (grandchild == 0) {
      becomeProgram(words.front().c_str(), argv.data(), reportPipe[1]);
    }
    ::_exit(0);
  }
  ::close(reportPipe[1]);
  int code = 0;
  ssize_t got = -1;
  // read returns 0 once every write end is closed, after a successful exec and the child's exit,
  // or a full int when a child failed.
  if (child > 0) {
    do {
      got = ::read(reportPipe[0], &code, sizeof code);
    } while (got < 0 && errno == EINTR);
    // Reaps the intermediate child, which exits right after its fork, so no zombie remains.
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  } else {
    // fork itself failed; its errno is reported the same way a child's would be.
    code = errno;
    got = sizeof code;
  }
  ::close(reportPipe[0]);
  if (got == sizeof code) {
    return PlatformError{"Cannot start " + executable.string() + ": " + std::strerror(code)};
  }
  return std::nullopt;
}

}  // namespace pellora
