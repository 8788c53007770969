/*
 * Copies the running bundle to the destination and starts it there. The public entry does the work
 * on the background pool: `install` resolves both paths, calls `copyAndSign` only when they
 * differ, and launches the destination. The outcome then goes back through `scheduler.post` to the
 * completion. `copyAndSign` builds a staged sibling and deletes it on every failure, so
 * `replaceItem` is the only step that touches the installed copy.
 */
#include "core/update/SelfInstaller.h"

#include <variant>

#include "core/base/UTF8.h"
#include "core/ports/PlatformTools.h"
#include "core/runtime/RandomUUID.h"

namespace pellora {

const std::filesystem::path& SelfInstaller::destinationURL() {
  static const std::filesystem::path destination = "/Applications/Pellora.app";
  return destination;
}

void SelfInstaller::installToApplicationsAndRelaunch(const Platform& platform,
                                                     Completion completion) {
  platform.scheduler.postBackground(
      QualityOfService::userInitiated, [platform, completion = std::move(completion)] {
        auto error = install(platform);
        platform.scheduler.post(
            [&application = platform.application, completion, error = std::move(error)] {
              completion(error);
              if (!error) {
                application.requestTermination();
              }
            });
      });
}

std::optional<SelfInstallError> SelfInstaller::install(const Platform& platform) {
  const auto bundle = platform.files.resolvingSymlinks(platform.application.bundlePath());
  if (bundle.extension() != ".app") {
    return SelfInstallError::notAnAppBundle();
  }
  // Both sides resolved: the destination may be reached through a link (an Applications folder
  // that is a link, or a link to the running bundle), and replacing it would remove this program.
  if (bundle != platform.files.resolvingSymlinks(platform.destination)) {
    if (auto error = copyAndSign(platform, bundle)) {
      return error;
    }
  }
  // When this program already runs from the destination, no copy is made. `-n` makes `open` start
  // a second instance instead of bringing the running one forward; that instance then becomes the
  // only one once this one terminates.
  if (const auto error = platform.tools.launchDetached(PlatformTools::open,
                                                       {"-n", platform.destination.string()})) {
    return SelfInstallError::launchFailed(error->localizedDescription);
  }
  return std::nullopt;
}

std::optional<SelfInstallError> SelfInstaller::copyAndSign(const Platform& platform,
                                                           const std::filesystem::path& bundle) {
  const auto& destination = platform.destination;
  // A destination ".../Name.app" gives ".../.PelloraInstall-<UUID>.app", in the same folder and
  // with the same extension.
  const auto staged = destination.parent_path() /
                      (stagingPrefix + RandomUUID::make() + destination.extension().string());
  // Every failure after the copy starts goes through here, so a partial or unsigned copy is not
  // left beside the destination. The result of the removal itself is ignored.
  const auto failWith = [&](SelfInstallError error) {
    if (platform.files.fileExists(staged)) {
      platform.files.removeItem(staged);
    }
    return error;
  };
  if (const auto error = platform.files.copyItem(bundle, staged)) {
    return failWith(SelfInstallError::copyFailed(error->localizedDescription));
  }
  // The identity "-" asks codesign for an ad-hoc signature, `--force` replaces whatever signature
  // the copy carried, and `--deep` signs nested code too.
  auto outcome = platform.tools.run(PlatformTools::codesign,
                                    {"--force", "--deep", "--sign", "-", staged.string()});
  if (const auto* error = std::get_if<PlatformError>(&outcome)) {
    return failWith(SelfInstallError::signFailed(error->localizedDescription));
  }
  const auto& result = std::get<ToolRunner::Result>(outcome);
  if (result.exitStatus != 0) {
    // Standard error that is not UTF-8 becomes an empty detail.
    return failWith(SelfInstallError::signFailed(
        UTF8::isValid(result.standardError) ? result.standardError : std::string()));
  }
  if (const auto error = platform.files.replaceItem(destination, staged)) {
    return failWith(SelfInstallError::copyFailed(error->localizedDescription));
  }
  return std::nullopt;
}

}  // namespace pellora
