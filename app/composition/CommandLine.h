#pragma once

#include <string>
#include <vector>

#include "core/ports/SessionInstance.h"

namespace pellora {

// What the program's options ask for. The screenshot export ("--export-screenshots DIR") is
// decided before, by its own command.
struct CommandLine {
  enum class Action {
    run,         // start, or hand `request` to the instance that runs
    help,        // print the usage on standard output
    version,     // print the version on standard output
    usageError,  // print `error` and the hint on standard error, status 2
  };

  static constexpr int kUsageErrorStatus = 2;

  Action action = Action::run;
  InstanceRequest request = InstanceRequest::activate;
  std::string error;

  // `arguments` without the program's name.
  static CommandLine parse(const std::vector<std::string>& arguments);
  static std::string usage();
  static std::string versionLine();
  // The error's text followed by where to read the usage.
  std::string errorText() const;
};

}  // namespace pellora
