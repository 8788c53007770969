/*
 * At startup, removes what interrupted installs and updates left behind and settles backups. `run`
 * first clears matching leftovers in the temporary folder. Then, for the install destination and
 * for the running bundle when it is another ".app", it deletes staging entries beside the target
 * and passes the target to `settleBackups`. That step either drops the ".old-" backups, when the
 * target passes its check or is the running bundle, or moves the first passing backup back into
 * place.
 */
#include "core/update/UpdateStartupCleanup.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/ports/PlatformTools.h"
#include "core/update/ProgramBundleCheck.h"
#include "core/update/SelfInstaller.h"
#include "core/update/UpdateInstaller.h"

namespace pellora {
namespace {

namespace fs = std::filesystem;

bool startsWithAny(const std::string& name, std::initializer_list<std::string_view> prefixes) {
  for (const auto prefix : prefixes) {
    if (name.starts_with(prefix)) {
      return true;
    }
  }
  return false;
}

// An unreadable folder is treated as empty, so the cleanup skips it.
std::vector<fs::path> entriesIn(const FileSystem& files, const fs::path& folder) {
  auto entries = files.contentsOfDirectory(folder);
  return entries ? std::move(*entries) : std::vector<fs::path>{};
}

}  // namespace

void UpdateStartupCleanup::run(const Platform& platform) {
  removeTemporaryLeftovers(platform);
  // Updates replace the running bundle or the installed one, whichever the target was then.
  std::vector<fs::path> targets = {platform.installDestination};
  const auto current = platform.files.resolvingSymlinks(platform.application.bundlePath());
  if (current.extension() == ".app" &&
      current != platform.files.resolvingSymlinks(platform.installDestination)) {
    targets.push_back(current);
  }
  for (const auto& target : targets) {
    for (const auto& entry : entriesIn(platform.files, target.parent_path())) {
      if (startsWithAny(entry.filename().string(),
                        {UpdateInstaller::stagingPrefix, SelfInstaller::stagingPrefix})) {
        platform.files.removeItem(entry);
      }
    }
    settleBackups(platform, target);
  }
}

void UpdateStartupCleanup::removeTemporaryLeftovers(const Platform& platform) {
  for (const auto& entry : entriesIn(platform.files, platform.files.temporaryDirectory())) {
    if (startsWithAny(entry.filename().string(),
                      {"PelloraDownload-", "PelloraUpdate-", "pellora-download-"})) {
      platform.files.removeItem(entry);
    }
  }
}

void UpdateStartupCleanup::settleBackups(const Platform& platform, const fs::path& target) {
  // For a target "X.app", backups are "X.app.old-…" and failed copies are "X.app.failed-…" beside
  // it; the failed copies are removed at once.
  const std::string backupPrefix = target.filename().string() + ".old-";
  const std::string failedPrefix = target.filename().string() + ".failed-";
  std::vector<fs::path> backups;
  for (const auto& entry : entriesIn(platform.files, target.parent_path())) {
    const auto name = entry.filename().string();
    if (name.starts_with(backupPrefix)) {
      backups.push_back(entry);
    } else if (name.starts_with(failedPrefix)) {
      platform.files.removeItem(entry);
    }
  }
  if (backups.empty()) {
    return;
  }
  const auto helper = ProgramBundleCheck::helperInside(
      target, platform.tools.commandForScripts(PlatformTools::open));
  const auto whole = [&](const fs::path& bundle) {
    return ProgramBundleCheck::passes(platform.files, platform.bundles, bundle, helper);
  };
  const bool runningFromTarget =
      platform.files.resolvingSymlinks(platform.application.bundlePath()) ==
      platform.files.resolvingSymlinks(target);
  // The bundle this program runs from is never replaced, and a target that passes needs no repair;
  // in either case every backup is removed.
  if (runningFromTarget || whole(target)) {
    for (const auto& backup : backups) {
      platform.files.removeItem(backup);
    }
    return;
  }
  // Backups that fail the check are skipped. The first one that passes replaces the target, and
  // any others stay until a later start on which the target passes.
  for (const auto& backup : backups) {
    if (!whole(backup)) {
      continue;
    }
    // The broken target is deleted before the move. A failure here or in the move is logged and
    // ends the repair, leaving the backup where it is.
    if (platform.files.fileExists(target) || platform.files.isRealDirectory(target)) {
      if (const auto error = platform.files.removeItem(target)) {
        platform.log.log("[Pellora] Cannot put back the previous copy of " + target.string() +
                         ": " + error->localizedDescription);
        return;
      }
    }
    if (const auto error = platform.files.moveItem(backup, target)) {
      platform.log.log("[Pellora] Cannot put back the previous copy of " + target.string() + ": " +
                       error->localizedDescription);
      return;
    }
    platform.log.log("[Pellora] Put back the previous copy of " + target.string() +
                     " after an interrupted update");
    return;
  }
}

}  // namespace pellora
