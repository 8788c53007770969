#include "core/update/SelfInstaller.h"

#include <variant>

#include "core/base/UTF8.h"
#include "core/ports/PlatformTools.h"

namespace pellora {

const std::filesystem::path& SelfInstaller::destinationURL() {
  static const std::filesystem::path destination = "/Applications/Pellora.app";
  return destination;
}

std::optional<SelfInstallError> SelfInstaller::installToApplicationsAndRelaunch(
    const Platform& platform) {
  const auto bundle = platform.files.resolvingSymlinks(platform.application.bundlePath());
  if (bundle.extension() != ".app") {
    return SelfInstallError::notAnAppBundle();
  }
  // Both sides resolved: the destination may be reached through a link (an Applications folder
  // that is a link, or a link to the running bundle), and removing it would remove this program.
  if (bundle != platform.files.resolvingSymlinks(platform.destination)) {
    if (auto error = copyAndSign(platform, bundle)) {
      return error;
    }
  }
  // Whether the copy opened or not, this instance makes way for it.
  platform.tools.launchDetached(PlatformTools::open, {"-n", platform.destination.string()});
  platform.scheduler.post(
      [&application = platform.application] { application.requestTermination(); });
  return std::nullopt;
}

std::optional<SelfInstallError> SelfInstaller::copyAndSign(const Platform& platform,
                                                           const std::filesystem::path& bundle) {
  const auto& destination = platform.destination;
  if (platform.files.fileExists(destination)) {
    if (const auto error = platform.files.removeItem(destination)) {
      return SelfInstallError::copyFailed(error->localizedDescription);
    }
  }
  if (const auto error = platform.files.copyItem(bundle, destination)) {
    return SelfInstallError::copyFailed(error->localizedDescription);
  }
  auto outcome = platform.tools.run(PlatformTools::codesign,
                                    {"--force", "--deep", "--sign", "-", destination.string()});
  if (const auto* error = std::get_if<PlatformError>(&outcome)) {
    return SelfInstallError::signFailed(error->localizedDescription);
  }
  const auto& result = std::get<ToolRunner::Result>(outcome);
  if (result.exitStatus != 0) {
    return SelfInstallError::signFailed(UTF8::isValid(result.standardError) ? result.standardError
                                                                            : std::string());
  }
  return std::nullopt;
}

}  // namespace pellora
