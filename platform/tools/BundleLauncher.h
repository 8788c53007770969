#pragma once

#include <filesystem>
#include <optional>

#include "core/base/PlatformError.h"

namespace pellora {

// The stand-in for "open -n": starts an application bundle's executable
// ("Contents/MacOS/<CFBundleExecutable>" from its Info.plist) as a new, detached process.
class BundleLauncher {
 public:
  static std::optional<PlatformError> openNewInstance(const std::filesystem::path& bundle);
};

}  // namespace pellora
