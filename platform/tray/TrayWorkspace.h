#pragma once

#include <memory>

#include "core/ports/Workspace.h"
#include "platform/tray/TrayIdentities.h"
#include "platform/tray/TrayItemSource.h"
#include "platform/workspace/ProcessTable.h"

namespace pellora {

// The platform's workspace with the desktop's tray items added, each as a running application
// of its own (see TrayItemApplication): its identifier and name are the item's identity (see
// TrayIdentities), its location the matched desktop entry's file, its process the item's owner.
//
// Threading: as the wrapped workspace; the tray snapshot is read under its own lock.
class TrayWorkspace final : public Workspace {
 public:
  // `inner`, `source` and `identities` must outlive this workspace.
  TrayWorkspace(Workspace& inner, const TrayItemSource& source, TrayIdentities& identities,
                ProcessTable processTable = ProcessTable());

  std::vector<std::shared_ptr<RunningApplication>> runningApplications() const override;
  std::vector<std::shared_ptr<RunningApplication>> runningApplicationsWithBundleIdentifier(
      std::string_view bundleIdentifier) const override;
  std::shared_ptr<RunningApplication> currentApplication() const override;
  std::optional<std::filesystem::path> urlForApplication(
      std::string_view bundleIdentifier) const override;
  bool openURL(const std::string& url) override { return inner_.openURL(url); }
  bool openApplication(const std::filesystem::path& applicationURL, bool activates) override {
    return inner_.openApplication(applicationURL, activates);
  }

 private:
  // One application per listed item (see TrayItemApplication).
  std::vector<std::shared_ptr<RunningApplication>> trayOwners() const;

  Workspace& inner_;
  const TrayItemSource& source_;
  TrayIdentities& identities_;
  const ProcessTable processTable_;
};

}  // namespace pellora
