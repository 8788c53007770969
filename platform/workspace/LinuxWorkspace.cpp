/*
 * Maps processes to application bundles and back. `runningApplications` keeps each pid whose
 * executable lies in a bundle's Contents/MacOS folder, building its identity from the process
 * table and the bundle's dictionary. `currentApplication` falls back to a bare identity for this
 * process. `openApplication` first looks for a running process of the same bundle and otherwise
 * spawns the bundle's executable. A set guarded by a mutex makes sure each damaged bundle is
 * logged only once.
 */
#include "platform/workspace/LinuxWorkspace.h"

#include <unistd.h>

#include "core/base/UnicodeText.h"
#include "core/runtime/FilePaths.h"
#include "platform/process/DetachedProcess.h"
#include "platform/workspace/LinuxRunningApplication.h"

namespace pellora {
namespace {

// The bundle of an executable at "<Name>.app/Contents/MacOS/<file>".
std::optional<std::filesystem::path> enclosingBundle(const std::filesystem::path& executable) {
  // For example, with "/Apps/Tool.app/Contents/MacOS/tool", these steps give ".../MacOS", then
  // ".../Contents", then "/Apps/Tool.app".
  const auto macOS = executable.parent_path();
  const auto contents = macOS.parent_path();
  const auto bundle = contents.parent_path();
  // The check on the extension ignores case.
  if (macOS.filename() != "MacOS" || contents.filename() != "Contents" ||
      UnicodeText::lowercased(FilePaths::pathExtension(bundle)) != "app") {
    return std::nullopt;
  }
  return bundle;
}

// Information dictionaries write switches as booleans, numbers or texts ("YES", "1").
bool isSwitchedOn(const PlistValue* value) {
  // A missing key counts as off.
  if (!value) {
    return false;
  }
  if (const auto* flag = std::get_if<bool>(value)) {
    return *flag;
  }
  if (const auto* number = std::get_if<std::int64_t>(value)) {
    return *number != 0;
  }
  // The text " yes " trims to "yes" and counts as on; "2" counts as off.
  if (const auto* text = std::get_if<std::string>(value)) {
    const std::string trimmed = UnicodeText::trimmed(*text);
    return trimmed == "1" || UnicodeText::equalsIgnoringCase(trimmed, "YES") ||
           UnicodeText::equalsIgnoringCase(trimmed, "true");
  }
  // Values of any other kind, such as arrays or dictionaries, count as off.
  return false;
}

ActivationPolicy policyOf(const BundleInfo& info) {
  // When both keys are set, background-only wins over UI element.
  if (isSwitchedOn(info.value("LSBackgroundOnly"))) {
    return ActivationPolicy::prohibited;
  }
  if (isSwitchedOn(info.value("LSUIElement"))) {
    return ActivationPolicy::accessory;
  }
  return ActivationPolicy::regular;
}

std::optional<std::string> nameOf(const BundleInfo& info, const std::filesystem::path& executable) {
  // The first key with a non-empty trimmed text wins; if none has one, the executable's file name
  // is used.
  for (const char* key : {"CFBundleDisplayName", "CFBundleName", "CFBundleExecutable"}) {
    if (auto name = UnicodeText::trimmedNonEmpty(info.text(key))) {
      return name;
    }
  }
  return UnicodeText::trimmedNonEmpty(executable.filename().string());
}

}  // namespace

// The folder lookup shares the same bundle reader.
LinuxWorkspace::LinuxWorkspace(const BundleInfoReader& bundles, SystemLog& log,
                               std::vector<std::filesystem::path> applicationRoots,
                               ProcessTable processTable)
    : bundles_(bundles),
      log_(log),
      lookup_(std::move(applicationRoots), bundles),
      processTable_(std::move(processTable)) {}

std::vector<std::shared_ptr<RunningApplication>> LinuxWorkspace::runningApplications() const {
  std::vector<std::shared_ptr<RunningApplication>> applications;
  // Each pid costs reads of its executable, its status and possibly its bundle dictionary; the
  // results keep the table's order.
  for (const std::int32_t pid : processTable_.processIdentifiers()) {
    if (auto application = bundledApplication(pid)) {
      applications.push_back(std::move(application));
    }
  }
  return applications;
}

std::vector<std::shared_ptr<RunningApplication>>
LinuxWorkspace::runningApplicationsWithBundleIdentifier(std::string_view bundleIdentifier) const {
  auto applications = runningApplications();
  // The comparison is exact and case-sensitive, unlike the case-insensitive `urlForApplication`;
  // an application with no identifier never equals the one asked for, so it is removed.
  std::erase_if(applications, [&](const auto& application) {
    return application->bundleIdentifier() != bundleIdentifier;
  });
  return applications;
}

std::shared_ptr<RunningApplication> LinuxWorkspace::bundledApplication(std::int32_t pid) const {
  const auto executable = processTable_.executable(pid);
  // Each read happens only when the step before it succeeded.
  const auto bundle = executable ? enclosingBundle(*executable) : std::nullopt;
  const auto status = bundle ? processTable_.status(pid) : std::nullopt;
  // No status means the process has exited or the table does not show it.
  if (!status) {
    return nullptr;
  }
  // The start time is recorded here so that later `isTerminated` calls notice a reused pid.
  LinuxRunningApplication::Identity identity{pid, status->startTime, {}, bundle, {}, {}};
  if (const auto info = bundles_.infoDictionary(*bundle)) {
    identity.bundleIdentifier = UnicodeText::trimmedNonEmpty(info->text("CFBundleIdentifier"));
    identity.localizedName = nameOf(*info, *executable);
    identity.activationPolicy = policyOf(*info);
  } else {
    // A bundle with no dictionary gets only its executable's name.
    reportUnreadable(*bundle);
    identity.localizedName = UnicodeText::trimmedNonEmpty(executable->filename().string());
  }
  return std::make_shared<LinuxRunningApplication>(processTable_, std::move(identity));
}

void LinuxWorkspace::reportUnreadable(const std::filesystem::path& bundle) const {
  std::error_code error;
  // A bundle with no Info.plist is not logged, and an error from `exists` also counts as missing.
  if (!std::filesystem::exists(bundle / "Contents" / "Info.plist", error)) {
    return;  // a bundle without information is no damaged one
  }
  {
    // The set is changed from const methods, so the mutex guards it.
    std::lock_guard lock(reportedMutex_);
    // `insert` fails for a bundle already reported, so each bundle is logged only once.
    if (!reportedUnreadable_.insert(bundle).second) {
      return;
    }
  }
  // Logging happens outside the lock.
  log_.log("[Pellora] Unreadable bundle " + bundle.string() +
           ": its Contents/Info.plist is damaged, too large or nested too deeply");
}

std::shared_ptr<RunningApplication> LinuxWorkspace::currentApplication() const {
  const std::int32_t pid = getpid();
  if (auto application = bundledApplication(pid)) {
    return application;
  }
  // A missing status leaves the start time at 0.
  const auto status = processTable_.status(pid);
  const auto executable = processTable_.executable(pid);
  LinuxRunningApplication::Identity identity{pid, status ? status->startTime : 0, {}, {}, {}, {}};
  if (executable) {
    identity.localizedName = UnicodeText::trimmedNonEmpty(executable->filename().string());
  }
  return std::make_shared<LinuxRunningApplication>(processTable_, std::move(identity));
}

std::optional<std::filesystem::path> LinuxWorkspace::urlForApplication(
    std::string_view bundleIdentifier) const {
  return lookup_.urlForApplication(bundleIdentifier);
}

bool LinuxWorkspace::openURL(const std::string& url) {
  // Every URL fails on this platform.
  log_.log("[Pellora] No handler on this system opens " + url);
  return false;
}

bool LinuxWorkspace::openApplication(const std::filesystem::path& applicationURL, bool activates) {
  // Both paths are resolved and standardized, so different spellings of the same bundle compare
  // equal.
  const std::string wanted = FilePaths::resolvedStandardizedPath(applicationURL);
  for (const auto& application : runningApplications()) {
    const auto bundle = application->bundleURL();
    if (bundle && FilePaths::resolvedStandardizedPath(*bundle) == wanted &&
        !application->isTerminated()) {
      if (activates) {
        // `activate` has no effect on this platform; the result is still true, because the
        // application is running.
        application->activate();
      }
      return true;
    }
  }
  const auto executable = bundleExecutable(applicationURL);
  // The result is true only when an executable is named and `spawn`'s result converts to false.
  return executable && !DetachedProcess::spawn(*executable, {});
}

std::optional<std::filesystem::path> LinuxWorkspace::bundleExecutable(
    const std::filesystem::path& bundle) const {
  const auto info = bundles_.infoDictionary(bundle);
  const auto name =
      info ? UnicodeText::trimmedNonEmpty(info->text("CFBundleExecutable")) : std::nullopt;
  // For example, a name of "../../x" or "bin/x" is refused, so the path stays directly inside
  // Contents/MacOS.
  if (!name || *name == "." || *name == ".." || name->find('/') != std::string::npos) {
    return std::nullopt;
  }
  return bundle / "Contents" / "MacOS" / *name;
}

}  // namespace pellora
