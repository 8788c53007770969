#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pellora::testing {

// A program started by a test; killed and reaped when the object goes.
class ChildProcess {
 public:
  struct Ending {
    bool exited = false;  // ended by exit(): `status` holds the exit status
    int status = 0;
    int signal = 0;  // otherwise the signal that ended it

    bool operator==(const Ending&) const = default;
  };
  static const Ending kSucceeded;

  // `environment` entries ("NAME=value") are added to the test's own environment, replacing
  // its entries of the same names. With `standardError`, what the program writes there goes to
  // that file.
  ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment = {},
               const std::filesystem::path& standardError = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  void sendSignal(int signal) const;
  // Waits up to `seconds` of real time for the end; nothing if it still runs. Reaps the child.
  std::optional<Ending> waitForEnd(double seconds);

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
};

inline constexpr ChildProcess::Ending ChildProcess::kSucceeded{.exited = true, .status = 0};

// Polls `condition` every few milliseconds for up to `seconds` of real time.
bool eventually(double seconds, const std::function<bool()>& condition);

}  // namespace pellora::testing
