#include "platform/workspace/DetachedProcessLauncher.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

extern char** environ;

namespace pellora {
namespace {

// Both ends close on exec, so that the launched program never holds them.
struct Pipe {
  int read = -1;
  int write = -1;

  bool open() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
      return false;
    }
    read = ends[0];
    write = ends[1];
    return true;
  }
  ~Pipe() {
    closeRead();
    closeWrite();
  }
  void closeRead() { closeEnd(read); }
  void closeWrite() { closeEnd(write); }

 private:
  static void closeEnd(int& end) {
    if (end >= 0) {
      ::close(end);
      end = -1;
    }
  }
};

// Reads exactly `size` bytes; false at an early end of the stream or an error.
bool readFully(int descriptor, void* buffer, std::size_t size) {
  auto* bytes = static_cast<char*>(buffer);
  while (size > 0) {
    const ssize_t got = ::read(descriptor, bytes, size);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      return false;
    }
    bytes += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

// Runs in the grandchild, after a fork in a program that may have other threads: only
// async-signal-safe calls from here on.
[[noreturn]] void becomeProgram(const char* path, char* const argv[], int nullDevice,
                                int failureReport) {
  if (nullDevice >= 0) {
    dup2(nullDevice, STDIN_FILENO);
    dup2(nullDevice, STDOUT_FILENO);
    dup2(nullDevice, STDERR_FILENO);
  }
  // Everything but the three standard streams and the failure report (closed by exec) goes.
  if (failureReport > STDERR_FILENO + 1) {
    close_range(STDERR_FILENO + 1, static_cast<unsigned>(failureReport) - 1, 0);
  }
  close_range(static_cast<unsigned>(failureReport) + 1, ~0u, 0);
  // Ignored signals stay ignored across exec; this program ignores some that the launched one
  // must receive (SIGTERM is how it is asked to quit).
  for (int signal = 1; signal < NSIG; ++signal) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
      struct sigaction reset {};
      reset.sa_handler = SIG_DFL;
      sigaction(signal, &reset, nullptr);
    }
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execve(path, argv, environ);
  const int error = errno;
  [[maybe_unused]] const ssize_t written = ::write(failureReport, &error, sizeof error);
  _exit(127);
}

}  // namespace

std::optional<std::int32_t> DetachedProcessLauncher::launch(
    const std::filesystem::path& executable) {
  std::string path = executable.string();
  char* const argv[] = {path.data(), nullptr};
  Pipe launched;  // the intermediate child reports the grandchild's process id
  Pipe failure;   // the grandchild reports why exec failed; closes without a word on success
  if (!launched.open() || !failure.open()) {
    return std::nullopt;
  }
  const int nullDevice = ::open("/dev/null", O_RDWR | O_CLOEXEC);

  const pid_t intermediate = fork();
  if (intermediate == 0) {
    // Async-signal-safe calls only, as in the grandchild.
    setsid();
    const pid_t program = fork();
    if (program == 0) {
      becomeProgram(path.c_str(), argv, nullDevice, failure.write);
    }
    [[maybe_unused]] const ssize_t written = ::write(launched.write, &program, sizeof program);
    _exit(program > 0 ? 0 : 1);
  }
  if (nullDevice >= 0) {
    ::close(nullDevice);
  }
  launched.closeWrite();
  failure.closeWrite();
  if (intermediate < 0) {
    return std::nullopt;
  }
  while (waitpid(intermediate, nullptr, 0) < 0 && errno == EINTR) {
  }
  pid_t program = -1;
  if (!readFully(launched.read, &program, sizeof program) || program <= 0) {
    return std::nullopt;
  }
  int execError = 0;
  if (readFully(failure.read, &execError, sizeof execError)) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(program);
}

}  // namespace pellora
