#pragma once

#include <optional>
#include <string>

#include "app/viewmodel/ChangeNotifier.h"
#include "core/layout/LayoutStore.h"
#include "core/runtime/WeakOwner.h"
#include "core/update/AppUpdateService.h"
#include "core/update/UpdateState.h"

namespace pellora {

// Software updates as the settings show them: the two update settings (automatic checks and the
// feed, both from the layout store's configuration), the update service's state as it reports
// it, and the checks and the installation the user asks for.
//
// Threading: main queue only; state reports and the automatic check do nothing once the
// presenter is gone.
class UpdatePresenter {
 public:
  // The layout store must outlive the presenter; the platform is the update service's.
  UpdatePresenter(ChangeNotifier& notifier, LayoutStore& layoutStore,
                  AppUpdateService::Platform platform);
  UpdatePresenter(const UpdatePresenter&) = delete;
  UpdatePresenter& operator=(const UpdatePresenter&) = delete;

  // Where every published property announces itself; the rest of the view model's state shares it.
  ChangeNotifier& changes;

 private:
  // Before the published settings below, which start from the store's configuration.
  LayoutStore& layoutStore_;

 public:
  Published<bool> autoCheckUpdates{changes, ViewModelProperty::autoCheckUpdates,
                                   layoutStore_.config().autoCheckUpdates};
  // As typed; the store keeps it trimmed.
  Published<std::string> updateFeedURL{changes, ViewModelProperty::updateFeedURL,
                                       layoutStore_.config().updateFeedURL};
  // Written only by the checks and the installation.
  Published<UpdateState> updateState{changes, ViewModelProperty::updateState, UpdateState::idle()};

  AppUpdateService& updateService() { return updateService_; }

  // Publishes the switch and stores it with a queued write.
  void setAutoCheckUpdates(bool enabled);
  // Publishes the text as typed and stores it trimmed at once.
  void setUpdateFeedURL(const std::string& text);
  void resetUpdateFeedURL();

  // Asks the feed (the default one when the setting is blank) for a newer release; a silent
  // check reports only an available update.
  void checkForUpdates(bool silent = false);
  // Downloads and installs the release `updateState` offers; nothing in any other state, nor
  // when the package manager owns the program's files.
  void installAvailableUpdate();
  // Installed by the package manager, the program only announces a release (its notes and a
  // link) and leaves the install to the package manager.
  bool leavesUpdatesToPackageManager() const;
  // The last step of the launch: a silent check 8 seconds later, when automatic checks are on.
  void scheduleAutomaticUpdateCheck();
  std::string currentVersionString() const;
  // The release being offered, downloaded or installed.
  std::optional<UpdateReleaseInfo> availableUpdate() const;

 private:
  AppUpdateService::StateCallback updateStateHandler();

  Scheduler& scheduler_;
  CurrentApplication& currentApplication_;
  AppUpdateService updateService_;
  WeakOwner weakOwner_;
};

}  // namespace pellora
