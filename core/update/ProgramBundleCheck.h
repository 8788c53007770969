#pragma once

#include <filesystem>
#include <optional>

#include "core/ports/BundleInfoReader.h"
#include "core/ports/FileSystem.h"

namespace pellora {

// Whether a bundle can run as this program once it is installed: its information dictionary
// names the program's identifier and an executable ("CFBundleExecutable", one file name) that
// is an executable file in "Contents/MacOS", and it holds every helper that scripts run from
// inside the installed bundle.
//
// Threading: any thread; reads files only.
class ProgramBundleCheck {
 public:
  static bool passes(const FileSystem& files, const BundleInfoReader& bundles,
                     const std::filesystem::path& bundle,
                     const std::optional<std::filesystem::path>& helper);

  // Where `command` lies inside the installed bundle `target`, relative to it; nothing when it
  // lies outside (then replacing the bundle cannot take it away).
  static std::optional<std::filesystem::path> helperInside(const std::filesystem::path& target,
                                                           const std::filesystem::path& command);
};

}  // namespace pellora
