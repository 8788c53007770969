/*
 * `install` runs a fixed chain: check the archive's digest and signature, create the staging
 * folder, unpack, locate and check the bundle, confirm it can be moved beside the target, then
 * write and start the swap script. Each step returns a message on failure, and the chain stops
 * there. Failures that reject the release go through `discard`, which deletes the archive and the
 * staging folder. Failures to run a tool, read the archive or create a folder return their message
 * and keep the archive.
 */
#include "core/update/UpdateInstaller.h"

#include "core/base/Sha256.h"
#include "core/base/UTF8.h"
#include "core/base/UnicodeText.h"
#include "core/ports/PlatformTools.h"
#include "core/runtime/RandomUUID.h"
#include "core/update/AppUpdateError.h"
#include "core/update/AppUpdateService.h"
#include "core/update/ProgramBundleCheck.h"
#include "core/update/UpdateSignature.h"
#include "core/update/UpdateSwapScript.h"

namespace pellora {
namespace {

// A tool's standard error as the user sees it: trimmed text, or `fallback` when it is not text.
std::string errorText(const std::string& standardError, const char* fallback) {
  // Trimming keeps stray whitespace and newlines out of the message the user sees.
  return UTF8::isValid(standardError) ? UnicodeText::trimmed(standardError) : fallback;
}

}  // namespace

std::optional<std::string> UpdateInstaller::install(const Job& job) {
  Staging staging;
  // For a target "/Applications/X.app" the root is "/Applications/.PelloraUpdate-<UUID>", so
  // staging sits in the target's own folder and apart from any earlier leftover.
  staging.root = job.target.parent_path() / (stagingPrefix + RandomUUID::make());
  staging.extracted = staging.root / "extracted";
  // The archive is checked before any folder is created. A failed check's `discard` therefore
  // removes a staging root that does not exist yet, and that removal's result is ignored.
  if (auto failure = verifyArchive(job, staging)) {
    return failure;
  }
  if (const auto error = files_.createDirectories(staging.extracted)) {
    return error->localizedDescription;
  }
  if (auto failure = unpack(job, staging)) {
    return failure;
  }
  const auto bundle = locateBundle(staging.extracted);
  if (!bundle) {
    return discard(job, staging,
                   AppUpdateError::invalidAppBundle("Pellora.app not found in archive")
                       .localizedDescription());
  }
  if (auto failure = verifyBundle(job, staging, *bundle)) {
    return failure;
  }
  // Once this program has quit nobody could tell the user that the swap failed: whatever would
  // stop the script's moves is found now, while the program still runs.
  if (const auto error = files_.checkMovableInOneStep(*bundle, job.target.parent_path())) {
    return discard(job, staging, error->localizedDescription);
  }
  // The archive is no longer needed once the staged bundle has passed every check. The staging
  // folder stays, because the script is given its path.
  files_.removeItem(job.archive);
  return startSwap(job, staging, *bundle);
}

std::optional<std::filesystem::path> UpdateInstaller::locateBundle(
    const std::filesystem::path& folder) const {
  // The swap moves the located path itself into place: a link there would become the installed
  // "application" and lead into the removed staging folder, so the bundle and every folder on
  // its way must be folders of their own.
  const auto realFolder =
      [this](const std::filesystem::path& path) -> std::optional<std::filesystem::path> {
    // A symbolic link, or anything other than a real directory, gives nothing rather than a
    // fallback.
    return files_.isRealDirectory(path) ? std::optional(path) : std::nullopt;
  };
  if (files_.fileExists(folder / "Pellora.app")) {
    // An exact name match wins even when it is a link; the lookup then ends with nothing instead
    // of trying the other entries.
    return realFolder(folder / "Pellora.app");
  }
  const auto entries = files_.contentsOfDirectory(folder);
  // An unreadable folder counts as one without a bundle.
  if (!entries) {
    return std::nullopt;
  }
  for (const auto& entry : *entries) {
    if (entry.extension() == ".app") {
      // Only the first ".app" entry, in the order `contentsOfDirectory` returns entries, is
      // considered.
      return realFolder(entry);
    }
  }
  for (const auto& entry : *entries) {
    if (files_.fileExists(entry / "Pellora.app")) {
      // Both the holding entry and the bundle inside it must be real directories.
      return files_.isRealDirectory(entry) ? realFolder(entry / "Pellora.app") : std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<std::string> UpdateInstaller::verifyArchive(const Job& job, const Staging& staging) {
  auto digest = Sha256::ofFile(job.archive);
  if (const auto* error = std::get_if<PlatformError>(&digest)) {
    return error->localizedDescription;
  }
  const auto& actual = std::get<std::string>(digest);
  // The comparison ignores letter case, so an upper-case manifest digest matches. Without a
  // manifest digest this step is skipped, and the signature alone vouches for the archive.
  if (job.expectedChecksum && !UnicodeText::equalsIgnoringCase(actual, *job.expectedChecksum)) {
    return discard(
        job, staging,
        AppUpdateError::checksumMismatch(*job.expectedChecksum, actual).localizedDescription());
  }
  // The message is built from the computed digest, not the manifest's, so a valid signature ties
  // the release to these exact archive bytes.
  const auto message = UpdateSignature::signedMessage(AppUpdateService::expectedBundleIdentifier,
                                                      job.version, actual);
  // An unsigned release fails here too, since `check` reports a missing signature as a problem.
  if (auto problem = UpdateSignature::check(job.publisherKey, job.signature, message)) {
    return discard(job, staging,
                   AppUpdateError::invalidSignature(std::move(*problem)).localizedDescription());
  }
  return std::nullopt;
}

std::optional<std::string> UpdateInstaller::unpack(const Job& job, const Staging& staging) {
  // `ditto -x -k` extracts a zip archive into the staging folder.
  auto outcome = tools_.run(PlatformTools::ditto,
                            {"-x", "-k", job.archive.string(), staging.extracted.string()});
  // A tool that could not be run returns without discarding; only a non-zero exit status discards
  // the release.
  if (const auto* error = std::get_if<PlatformError>(&outcome)) {
    return error->localizedDescription;
  }
  const auto& result = std::get<ToolRunner::Result>(outcome);
  if (result.exitStatus != 0) {
    return discard(job, staging,
                   AppUpdateError::extractionFailed(errorText(result.standardError, "ditto failed"))
                       .localizedDescription());
  }
  return std::nullopt;
}

std::optional<std::string> UpdateInstaller::verifyBundle(const Job& job, const Staging& staging,
                                                         const std::filesystem::path& bundle) {
  const auto helper =
      ProgramBundleCheck::helperInside(job.target, tools_.commandForScripts(PlatformTools::open));
  if (!ProgramBundleCheck::passes(files_, bundles_, bundle, helper)) {
    return discard(job, staging,
                   AppUpdateError::invalidAppBundle("Bundle identifier or executable mismatch")
                       .localizedDescription());
  }
  // A leftover quarantine mark would only make the system ask the user again; its removal may
  // fail without harm.
  tools_.run(PlatformTools::xattr, {"-dr", "com.apple.quarantine", bundle.string()});
  // `--deep` also verifies code nested inside the bundle.
  auto outcome =
      tools_.run(PlatformTools::codesign, {"--verify", "--deep", "--strict", bundle.string()});
  if (const auto* error = std::get_if<PlatformError>(&outcome)) {
    return error->localizedDescription;
  }
  const auto& result = std::get<ToolRunner::Result>(outcome);
  if (result.exitStatus != 0) {
    return discard(
        job, staging,
        AppUpdateError::invalidAppBundle(errorText(result.standardError, "codesign invalid"))
            .localizedDescription());
  }
  return std::nullopt;
}

std::optional<std::string> UpdateInstaller::startSwap(const Job& job, const Staging& staging,
                                                      const std::filesystem::path& bundle) {
  // Where other users can neither read nor foresee it: whoever could replace the script would
  // run their own commands as this user.
  const auto script = files_.runtimeDirectory() / ("pellora-apply-" + RandomUUID::make() + ".sh");
  const std::string text = UpdateSwapScript::make(
      job.processIdentifier, {.staged = bundle,
                              .target = job.target,
                              .stagingRoot = staging.root,
                              .script = script,
                              .openCommand = tools_.commandForScripts(PlatformTools::open)});
  // Writing atomically means no partly written script is ever found at this path.
  if (const auto error = files_.writeAtomically(script, text)) {
    return error->localizedDescription;
  }
  // The owner may read, write and run the script; others may read and run it.
  if (const auto error = files_.setPermissions(script, std::filesystem::perms(0755))) {
    return error->localizedDescription;
  }
  // The script is started detached because it waits for `processIdentifier` to end before
  // swapping.
  if (const auto error = tools_.launchDetached(PlatformTools::shell, {script.string()})) {
    return error->localizedDescription;
  }
  return std::nullopt;
}

std::string UpdateInstaller::discard(const Job& job, const Staging& staging, std::string message) {
  // The results of both removals are ignored; either path may already be gone.
  files_.removeItem(job.archive);
  files_.removeItem(staging.root);
  return message;
}

}  // namespace pellora
