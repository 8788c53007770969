#include "platform/tray/TrayWorkspace.h"

#include <set>

#include "platform/workspace/LinuxRunningApplication.h"

namespace pellora {

TrayWorkspace::TrayWorkspace(Workspace& inner, const TrayItemSource& source,
                             TrayIdentities& identities, ProcessTable processTable)
    : inner_(inner),
      source_(source),
      identities_(identities),
      processTable_(std::move(processTable)) {}

std::vector<std::shared_ptr<RunningApplication>> TrayWorkspace::trayOwners(
    const std::vector<std::shared_ptr<RunningApplication>>& listed) const {
  std::set<std::int32_t> seen;
  for (const auto& application : listed) {
    seen.insert(application->processIdentifier());
  }
  std::vector<std::shared_ptr<RunningApplication>> owners;
  for (const auto& item : *source_.snapshot()) {
    const std::int32_t pid = item.ownerProcessIdentifier;
    const auto status = processTable_.status(pid);
    if (!status || !seen.insert(pid).second) {
      continue;
    }
    TrayIdentity identity = identities_.identify(item);
    if (identity.bundleIdentifier.empty()) {
      continue;
    }
    LinuxRunningApplication::Identity running;
    running.pid = pid;
    running.startTime = status->startTime;
    running.bundleIdentifier = std::move(identity.bundleIdentifier);
    running.localizedName = std::move(identity.name);
    if (identity.entry) {
      running.bundleURL = identity.entry->file;
    }
    running.activationPolicy = ActivationPolicy::accessory;
    owners.push_back(std::make_shared<LinuxRunningApplication>(processTable_, std::move(running)));
  }
  return owners;
}

std::vector<std::shared_ptr<RunningApplication>> TrayWorkspace::runningApplications() const {
  auto applications = inner_.runningApplications();
  auto owners = trayOwners(applications);
  applications.insert(applications.end(), owners.begin(), owners.end());
  return applications;
}

std::vector<std::shared_ptr<RunningApplication>>
TrayWorkspace::runningApplicationsWithBundleIdentifier(std::string_view bundleIdentifier) const {
  auto applications = inner_.runningApplicationsWithBundleIdentifier(bundleIdentifier);
  for (auto& owner : trayOwners(applications)) {
    if (owner->bundleIdentifier() == bundleIdentifier) {
      applications.push_back(std::move(owner));
    }
  }
  return applications;
}

std::shared_ptr<RunningApplication> TrayWorkspace::currentApplication() const {
  return inner_.currentApplication();
}

std::optional<std::filesystem::path> TrayWorkspace::urlForApplication(
    std::string_view bundleIdentifier) const {
  if (auto url = inner_.urlForApplication(bundleIdentifier)) {
    return url;
  }
  for (const auto& owner : trayOwners({})) {
    if (owner->bundleIdentifier() == bundleIdentifier && owner->bundleURL()) {
      return owner->bundleURL();
    }
  }
  return std::nullopt;
}

}  // namespace pellora
