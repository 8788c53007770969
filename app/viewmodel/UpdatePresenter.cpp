/*
 * Carries the update settings between the published properties and the layout store, and drives
 * the update service. Each setter publishes first and then writes the store. Checks and installs
 * pass the service a state callback guarded by the weak owner, so reports that arrive after the
 * presenter is destroyed are dropped. The automatic check goes through the scheduler behind the
 * same guard.
 */
#include "app/viewmodel/UpdatePresenter.h"

#include <utility>

#include "core/base/UnicodeText.h"

namespace pellora {
namespace {

// Seconds the launch waits before the silent automatic check, as passed to the scheduler's
// postAfter.
constexpr double kAutomaticUpdateCheckDelay = 8.0;

}  // namespace

UpdatePresenter::UpdatePresenter(ChangeNotifier& notifier, LayoutStore& layoutStore,
                                 AppUpdateService::Platform platform)
    : changes(notifier),
      layoutStore_(layoutStore),
      scheduler_(platform.scheduler),
      currentApplication_(platform.application),
      updateService_(std::move(platform)) {}

void UpdatePresenter::setAutoCheckUpdates(bool enabled) {
  autoCheckUpdates.set(enabled);
  // The switch uses the store's queued write, while both feed setters write at once with update;
  // either way the published value changes first.
  layoutStore_.updateAsync(
      [enabled](UserLayoutConfig& config) { config.autoCheckUpdates = enabled; });
}

void UpdatePresenter::setUpdateFeedURL(const std::string& text) {
  updateFeedURL.set(text);
  // The trim is done once, when the lambda is built, so the store holds the trimmed text while
  // updateFeedURL keeps the text as typed.
  layoutStore_.update([trimmed = UnicodeText::trimmed(text)](UserLayoutConfig& config) {
    config.updateFeedURL = trimmed;
  });
}

void UpdatePresenter::resetUpdateFeedURL() {
  const std::string feed = UserLayoutConfig::defaultUpdateFeedURL();
  updateFeedURL.set(feed);
  layoutStore_.update([feed](UserLayoutConfig& config) { config.updateFeedURL = feed; });
}

AppUpdateService::StateCallback UpdatePresenter::updateStateHandler() {
  return weakOwner_.guard([this](const UpdateState& state) { updateState.set(state); });
}

void UpdatePresenter::checkForUpdates(bool silent) {
  // A blank or whitespace-only setting falls back to the default feed; for example "  " trims to
  // nothing, so defaultUpdateFeedURL() is used.
  const std::string feed = UnicodeText::trimmedNonEmpty(updateFeedURL())
                               .value_or(UserLayoutConfig::defaultUpdateFeedURL());
  updateService_.checkForUpdates(feed, currentVersionString(), updateStateHandler(), silent);
}

void UpdatePresenter::installAvailableUpdate() {
  if (updateState().kind != UpdateState::Kind::available || !updateState().release ||
      leavesUpdatesToPackageManager()) {
    return;
  }
  // Copied, so the release handed to the service does not depend on updateState, which the handler
  // passed alongside it rewrites.
  const UpdateReleaseInfo release = *updateState().release;
  updateService_.downloadAndInstall(release, updateStateHandler());
}

bool UpdatePresenter::leavesUpdatesToPackageManager() const {
  return currentApplication_.isInstalledByPackageManager();
}

void UpdatePresenter::scheduleAutomaticUpdateCheck() {
  if (!autoCheckUpdates()) {
    return;
  }
  scheduler_.postAfter(kAutomaticUpdateCheckDelay,
                       weakOwner_.guard([this] { checkForUpdates(true); }));
}

std::string UpdatePresenter::currentVersionString() const {
  return AppUpdateService::currentAppVersion(currentApplication_);
}

std::optional<UpdateReleaseInfo> UpdatePresenter::availableUpdate() const {
  // Downloading and installing keep the release of the available state, so the offer stays visible
  // through the install; idle and every other kind give none.
  switch (updateState().kind) {
    case UpdateState::Kind::available:
    case UpdateState::Kind::downloading:
    case UpdateState::Kind::installing:
      return updateState().release;
    default:
      return std::nullopt;
  }
}

}  // namespace pellora
