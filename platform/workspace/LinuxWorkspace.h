#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "core/ports/BundleInfoReader.h"
#include "core/ports/SystemLog.h"
#include "core/ports/Workspace.h"
#include "platform/workspace/ApplicationFolderLookup.h"
#include "platform/workspace/ProcessTable.h"

namespace pellora {

// The workspace of this platform. A running application is a process whose executable lies in
// "<Name>.app/Contents/MacOS/"; its identifier, name and activation policy come from that
// bundle's "Contents/Info.plist" (LSBackgroundOnly: prohibited, LSUIElement: accessory, else
// regular). Installed applications are looked up in application folders. Opening an application
// starts its bundle's executable ("Contents/MacOS/<CFBundleExecutable>") as a detached process,
// unless a process from that bundle runs already (this platform has no frontmost application to
// bring forward). Nothing here opens system settings: `openURL` logs and reports failure. A
// running bundle whose information file cannot be read is listed by its executable's name, and
// logged once.
class LinuxWorkspace final : public Workspace {
 public:
  // The bundle reader and the log must outlive the workspace.
  LinuxWorkspace(
      const BundleInfoReader& bundles, SystemLog& log,
      std::vector<std::filesystem::path> applicationRoots = ApplicationFolderLookup::defaultRoots(),
      ProcessTable processTable = ProcessTable());

  std::vector<std::shared_ptr<RunningApplication>> runningApplications() const override;
  std::vector<std::shared_ptr<RunningApplication>> runningApplicationsWithBundleIdentifier(
      std::string_view bundleIdentifier) const override;
  std::shared_ptr<RunningApplication> currentApplication() const override;
  std::optional<std::filesystem::path> urlForApplication(
      std::string_view bundleIdentifier) const override;
  bool openURL(const std::string& url) override;
  bool openApplication(const std::filesystem::path& applicationURL, bool activates) override;

 private:
  // The application of a process that runs from a bundle; nothing for other processes, for
  // processes that exited meanwhile and for those the table will not show.
  std::shared_ptr<RunningApplication> bundledApplication(std::int32_t pid) const;
  // The executable the bundle's information names; nothing when it names none or names a path
  // that would leave "Contents/MacOS".
  std::optional<std::filesystem::path> bundleExecutable(const std::filesystem::path& bundle) const;
  // Logs, once per bundle, that its information file is there but gives no dictionary.
  void reportUnreadable(const std::filesystem::path& bundle) const;

  const BundleInfoReader& bundles_;
  SystemLog& log_;
  const ApplicationFolderLookup lookup_;
  const ProcessTable processTable_;
  mutable std::mutex reportedMutex_;
  mutable std::set<std::filesystem::path> reportedUnreadable_;
};

}  // namespace pellora
