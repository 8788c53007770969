#pragma once

#include <string>

namespace pellora {

// A failure of the platform (network, files, processes) as the platform describes it. The text
// is shown to the user as is.
struct PlatformError {
  std::string localizedDescription;

  bool operator==(const PlatformError& other) const = default;
};

}  // namespace pellora
