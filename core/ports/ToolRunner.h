#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/base/PlatformError.h"

namespace pellora {

// Runs the system's command-line tools ("/usr/bin/ditto", "/usr/bin/codesign", "/usr/bin/xattr",
// "/usr/bin/open", "/bin/sh"), named by their absolute paths.
//
// Threading: any thread may call; `run` blocks until the tool ends, so it belongs on background
// queues.
class ToolRunner {
 public:
  using Path = std::filesystem::path;

  struct Result {
    int exitStatus = 0;
    std::string standardError;  // the bytes the tool wrote there, as written
  };

  virtual ~ToolRunner() = default;

  // Runs the tool and waits for it; an error when it cannot be started.
  virtual std::variant<Result, PlatformError> run(const Path& tool,
                                                  const std::vector<std::string>& arguments) = 0;
  // Starts the tool as a new process of its own session, with standard input, output and error
  // on the null device, and returns without waiting; an error when it cannot be started.
  virtual std::optional<PlatformError> launchDetached(
      const Path& tool, const std::vector<std::string>& arguments) = 0;
  // The command a shell script that outlives this process runs for `tool`.
  virtual Path commandForScripts(const Path& tool) const = 0;
};

}  // namespace pellora
