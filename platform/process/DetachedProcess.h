#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/base/PlatformError.h"

namespace pellora {

// Starts programs that outlive this one: a new session, standard input, output and error on the
// null device, no other inherited descriptors, default signal handling, and no zombie left
// behind (the program is adopted by the system, not by this process).
class DetachedProcess {
 public:
  // Starts `executable` with `arguments` (argv[0] is the executable's path) and returns once it
  // runs, or the reason it could not be started.
  static std::optional<PlatformError> spawn(const std::filesystem::path& executable,
                                            const std::vector<std::string>& arguments);
};

}  // namespace pellora
