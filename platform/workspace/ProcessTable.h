#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pellora {

// What the kernel's process folder (/proc) tells about processes. Every read may fail because
// the process exited or belongs to someone else; failures are nothing, never exceptions.
class ProcessTable {
 public:
  struct Status {
    char state = '?';             // R, S, D, Z, X, ...
    std::uint64_t startTime = 0;  // clock ticks after boot; tells a reused process id apart
  };

  explicit ProcessTable(std::filesystem::path root = "/proc") : root_(std::move(root)) {}

  // The process identifiers present now, ascending (which is launch order until ids wrap).
  std::vector<std::int32_t> processIdentifiers() const;
  // The file the process runs.
  std::optional<std::filesystem::path> executable(std::int32_t pid) const;
  // The process's command line as it was started: the program as called, then its arguments.
  std::optional<std::vector<std::string>> commandLine(std::int32_t pid) const;
  std::optional<Status> status(std::int32_t pid) const;

 private:
  std::filesystem::path root_;
};

}  // namespace pellora
