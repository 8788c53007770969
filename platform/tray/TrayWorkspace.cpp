/*
 * Adds tray item owners to another Workspace's answers. `trayOwners` rebuilds the list on every
 * call from a fresh snapshot and its identities. It keeps only items whose owner process can be
 * looked up and whose identity has a bundle identifier. The listing queries append these owners
 * after the inner workspace's results, and the URL lookup falls back to them. All other calls go
 * straight to the inner workspace.
 */
#include "platform/tray/TrayWorkspace.h"

#include "platform/tray/TrayItemApplication.h"

namespace pellora {

TrayWorkspace::TrayWorkspace(Workspace& inner, const TrayItemSource& source,
                             TrayIdentities& identities, ProcessTable processTable)
    : inner_(inner),
      source_(source),
      identities_(identities),
      processTable_(std::move(processTable)) {}

std::vector<std::shared_ptr<RunningApplication>> TrayWorkspace::trayOwners() const {
  const auto items = source_.snapshot();
  // The identities are indexed in the same order as `items`, one per item.
  const auto identities = identities_.identify(*items);
  std::vector<std::shared_ptr<RunningApplication>> owners;
  for (std::size_t index = 0; index < items->size(); ++index) {
    const TrayItem& item = (*items)[index];
    const auto status = processTable_.status(item.ownerProcessIdentifier);
    TrayIdentity identity = identities[index];
    // Items whose owner process has no status in the table, or whose identity has no bundle
    // identifier, are left out.
    if (!status || identity.bundleIdentifier.empty()) {
      continue;
    }
    LinuxRunningApplication::Identity running;
    running.pid = item.ownerProcessIdentifier;
    // The start time is taken alongside the pid, so the entry names this particular process rather
    // than whatever later reuses the pid.
    running.startTime = status->startTime;
    running.bundleIdentifier = std::move(identity.bundleIdentifier);
    running.localizedName = std::move(identity.name);
    if (identity.entry) {
      running.bundleURL = identity.entry->file;
    }
    // Tray owners are listed with the accessory activation policy.
    running.activationPolicy = ActivationPolicy::accessory;
    owners.push_back(
        std::make_shared<TrayItemApplication>(processTable_, std::move(running), item.address));
  }
  return owners;
}

std::vector<std::shared_ptr<RunningApplication>> TrayWorkspace::runningApplications() const {
  auto applications = inner_.runningApplications();
  auto owners = trayOwners();
  applications.insert(applications.end(), owners.begin(), owners.end());
  return applications;
}

std::vector<std::shared_ptr<RunningApplication>>
TrayWorkspace::runningApplicationsWithBundleIdentifier(std::string_view bundleIdentifier) const {
  auto applications = inner_.runningApplicationsWithBundleIdentifier(bundleIdentifier);
  for (auto& owner : trayOwners()) {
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
  // The inner workspace wins. Otherwise the answer is the first tray owner with this identifier
  // that has a desktop entry file.
  if (auto url = inner_.urlForApplication(bundleIdentifier)) {
    return url;
  }
  for (const auto& owner : trayOwners()) {
    if (owner->bundleIdentifier() == bundleIdentifier && owner->bundleURL()) {
      return owner->bundleURL();
    }
  }
  return std::nullopt;
}

}  // namespace pellora
