/*
 * Starts the executable named by a bundle's Info.plist, from its Contents/MacOS folder, as a
 * detached process, and refuses names that could lead outside that folder.
 */
#include "platform/tools/BundleLauncher.h"

#include <string>

#include "platform/process/DetachedProcess.h"
#include "platform/workspace/PlistBundleInfoReader.h"

namespace pellora {
namespace {

std::optional<std::string> executableName(const std::filesystem::path& bundle) {
  const auto info = PlistBundleInfoReader().infoDictionary(bundle);
  auto result = info ? info->text("CFBundleExecutable") : std::nullopt;
  // The name is one file in Contents/MacOS, never a path leading elsewhere.
  if (!result || result->empty() || *result == "." || *result == ".." ||
      result->find('/') != std::string::npos) {
    return std::nullopt;
  }
  return result;
}

}  // namespace

std::optional<PlatformError> BundleLauncher::openNewInstance(const std::filesystem::path& bundle) {
  const auto name = executableName(bundle);
  if (!name) {
    return PlatformError{"Cannot open " + bundle.string() +
                         ": its Info.plist names no executable (CFBundleExecutable)"};
  }
  // The new process is started with no arguments.
  return DetachedProcess::spawn(bundle / "Contents/MacOS" / *name, {});
}

}  // namespace pellora
