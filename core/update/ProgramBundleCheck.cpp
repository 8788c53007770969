/*
 * Checks that an unpacked bundle can run as this program, and finds where a helper command lies
 * inside an installed bundle. `helperInside` gives the relative path, and `passes` then requires
 * an executable file at that path in the candidate bundle.
 */
#include "core/update/ProgramBundleCheck.h"

#include "core/update/AppUpdateService.h"

namespace pellora {

bool ProgramBundleCheck::passes(const FileSystem& files, const BundleInfoReader& bundles,
                                const std::filesystem::path& bundle,
                                const std::optional<std::filesystem::path>& helper) {
  const auto info = bundles.infoDictionary(bundle);
  if (!info || info->text("CFBundleIdentifier") != AppUpdateService::expectedBundleIdentifier) {
    return false;
  }
  // As the launcher reads it: one file in Contents/MacOS, never a path that leads elsewhere.
  const auto executable = info->text("CFBundleExecutable");
  // Rejecting "/", "." and ".." keeps a name such as "../x" from pointing outside
  // "Contents/MacOS".
  if (!executable || executable->empty() || *executable == "." || *executable == ".." ||
      executable->find('/') != std::string::npos ||
      !files.isExecutableFile(bundle / "Contents/MacOS" / *executable)) {
    return false;
  }
  // With no helper, only the identifier and the executable are required.
  return !helper || files.isExecutableFile(bundle / *helper);
}

std::optional<std::filesystem::path> ProgramBundleCheck::helperInside(
    const std::filesystem::path& target, const std::filesystem::path& command) {
  // Example: target "/A/X.app" and command "/A/X.app/Contents/Resources/h" give
  // "Contents/Resources/h"; "/A/tool" gives "../tool" and so nothing.
  const auto relative = command.lexically_normal().lexically_relative(target.lexically_normal());
  // An empty path comes from paths with no common root, and "." comes from the command being the
  // bundle itself.
  if (relative.empty() || *relative.begin() == ".." || *relative.begin() == ".") {
    return std::nullopt;
  }
  return relative;
}

}  // namespace pellora
