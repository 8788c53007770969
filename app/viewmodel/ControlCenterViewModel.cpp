/*
 * Builds the central view model from its services and wires every part it owns to the one
 * `changes` notifier. It then handles the work that spans those parts. The constructor gives each
 * part the scheduler, the store and the services it needs. It turns the visibility engine's status
 * callbacks into scheduled writes of `visibilityStatus`, and it keeps the two tray flags current
 * through a subscription. Actions such as pressing or quitting an item, installing or loading
 * sample data go through the trigger service, the scheduler and the parts, and failures come back
 * as toasts. Callbacks that run later are wrapped by `weakOwner_.guard`.
 */
#include "app/viewmodel/ControlCenterViewModel.h"

#include <algorithm>

#include "core/discovery/AccessibilityStatusScanner.h"

namespace pellora {
namespace {

// Delay between asking an application to quit and the refresh in `terminateItem`.
constexpr double kRefreshDelayAfterQuit = 0.35;

}  // namespace

// Members start in declaration order, so `services_` is filled before the parts read from it.
// `layoutStore()` and `visibilityEngine()` dereference the pointers moved into `services_`, so
// both must be non-null.
ControlCenterViewModel::ControlCenterViewModel(Services services)
    : services_(std::move(services)),
      settings_(changes, layoutStore(), services_.scheduler, services_.preferredLanguages),
      itemList_(changes, settings_,
                {.scheduler = services_.scheduler,
                 .workspace = services_.workspace,
                 .accessibility = services_.accessibility,
                 .bundles = services_.bundles,
                 .applicationFolders = services_.applicationFolders,
                 .iconSource = services_.iconSource,
                 .layoutStore = layoutStore(),
                 .visibilityEngine = visibilityEngine(),
                 .ownBundleIdentifier = services_.ownBundleIdentifier,
                 .menuBarAgentPlistURL = services_.menuBarAgentPlistURL}),
      panel_(changes, itemList_, settings_, visibilityEngine(), services_.scheduler),
      board_(changes, itemList_, layoutStore()),
      updates_(changes, layoutStore(),
               {.scheduler = services_.scheduler,
                .http = services_.http,
                .files = services_.files,
                .tools = services_.tools,
                .bundles = services_.bundles,
                .application = services_.currentApplication,
                .installDestination = services_.installDestination}),
      startAtLogin_(changes, services_.startAtLogin, [this] { return settings_.L(); }),
      triggerService_(visibilityEngine(), {.accessibility = services_.accessibility,
                                           .workspace = services_.workspace,
                                           .windows = services_.windows,
                                           .mouse = services_.mouse,
                                           .screens = services_.screens,
                                           .scheduler = services_.scheduler}) {
  // Makes the language read from the settings current; `loadPreviewFixture` later replaces it with
  // the sample language.
  L10n::setCurrent(settings_.L());
  // The engine's callback never writes the property itself. It copies the status and posts the
  // guarded setter to the scheduler, so the write and its announcement happen in a scheduled step.
  visibilityEngine().onStatusChange =
      [&scheduler = services_.scheduler,
       publish = weakOwner_.guard([this](const VisibilityEngineStatus& status) {
         // `set`, not `setIfChanged`: every reported status is announced, even one equal to the
         // last.
         visibilityStatus.set(status);
       })](const VisibilityEngineStatus& status) {
        scheduler.post([publish, status]() mutable { publish(status); });
      };
  // Without tray hosts there is no subscription, and both tray flags keep the false given by the
  // `...Now()` helpers.
  if (services_.trayHosts) {
    // The subscription is kept in a member so it ends with the view model. Each notice rereads
    // both flags, and only a flag that actually flipped is announced.
    trayHostsSubscription_ = services_.trayHosts->observe(weakOwner_.guard([this] {
      isTrayShownElsewhere.setIfChanged(trayShownElsewhereNow());
      isTrayWatcherSquatted.setIfChanged(trayWatcherSquattedNow());
    }));
  }
}

// Clears the engine's callback before any member is destroyed. The engine lives in `services_`,
// which is destroyed last, so it outlasts the parts and could otherwise still report while they
// are torn down.
ControlCenterViewModel::~ControlCenterViewModel() {
  visibilityEngine().onStatusChange = nullptr;
}

// False when the platform provides no tray hosts.
bool ControlCenterViewModel::trayShownElsewhereNow() const {
  return services_.trayHosts && services_.trayHosts->anotherHostShowsItems();
}

bool ControlCenterViewModel::trayWatcherSquattedNow() const {
  return services_.trayHosts && services_.trayHosts->watcherNameSquatted();
}

// Checks run in priority order: a squatted watcher name first, then another host showing the
// items, then the hiding setting. Only when hiding is on does the engine's status decide.
std::string ControlCenterViewModel::visibilityStatusText() const {
  const L10n l = L();
  if (isTrayWatcherSquatted()) {
    return l.statusTrayWatcherSquatted();
  }
  // Whatever the hiding does, the items another host shows stay in sight.
  if (isTrayShownElsewhere()) {
    return l.statusTrayShownElsewhere();
  }
  if (!isTopBarHidingEnabled()) {
    return l.statusDisabled();
  }
  const VisibilityEngineStatus& status = visibilityStatus();
  // The `disabled` case leaves the switch and gets the disabled text below it, as does any value
  // outside the listed cases.
  switch (status.statusCase()) {
    case VisibilityEngineStatus::Case::active:
      return l.statusActive(status.hiddenCount());
    case VisibilityEngineStatus::Case::temporarilyExpanded:
      return l.statusExpanded();
    case VisibilityEngineStatus::Case::failed:
      return l.statusFailed();
    case VisibilityEngineStatus::Case::needsApplicationsFolder:
      return l.statusNeedApps();
    case VisibilityEngineStatus::Case::unavailableOnOS:
      return l.statusUnsupported();
    case VisibilityEngineStatus::Case::disabled:
      break;
  }
  return l.statusDisabled();
}

bool ControlCenterViewModel::isRunningFromApplications() const {
  // In sample-data mode this is true whatever the engine reports.
  return isPreviewFixtureMode_ || visibilityEngine().isRunningFromApplications();
}

// --- settings window ---

void ControlCenterViewModel::openSettings(SettingsTab tab) {
  // Reopening on the tab already chosen announces nothing. The panel is dismissed before the
  // window is asked to open, and each callback is skipped when unset.
  settingsTab.setIfChanged(tab);
  if (onDismissPanel) {
    onDismissPanel();
  }
  if (onOpenSettingsWindow) {
    onOpenSettingsWindow(tab);
  }
}

void ControlCenterViewModel::closeSettings() {
  // Ends any rename in progress, clearing its id and draft, before the window closes.
  board_.cancelRename();
  if (onCloseSettingsWindow) {
    onCloseSettingsWindow();
  }
}

// --- panel actions ---

void ControlCenterViewModel::triggerItem(const MenuBarAppItem& item, TriggerKind kind) {
  // Hands the service three guarded callbacks: one dismisses the panel, one handles missing
  // accessibility permission, one shows an optional message. Which of them runs, and when, is up
  // to `triggerService_`.
  triggerService_.trigger(item, kind, weakOwner_.guard([this] {
    if (onDismissPanel) {
      onDismissPanel();
    }
  }),
                          weakOwner_.guard([this] {
                            // Uses `set`, so the loss is announced even if the flag already read
                            // false. Then a toast tells the user, and permission is requested
                            // again.
                            isAccessibilityTrusted.set(false);
                            showToast(L().toastNeedAX());
                            AccessibilityStatusScanner::requestPermission(
                                true, services_.accessibility, services_.workspace);
                          }),
                          weakOwner_.guard([this](const std::optional<std::string>& message) {
                            // A report without a message shows nothing.
                            if (message) {
                              showToast(*message);
                            }
                          }));
}

void ControlCenterViewModel::terminateItem(const MenuBarAppItem& item) {
  triggerService_.terminateApplication(item.bundleIdentifier);
  // Refreshes without an accessibility scan after the delay. The guard keeps a view model
  // destroyed in the meantime from being reached.
  services_.scheduler.postAfter(kRefreshDelayAfterQuit,
                                weakOwner_.guard([this] { refreshAll(false); }));
}

void ControlCenterViewModel::installToApplications() {
  SelfInstaller::installToApplicationsAndRelaunch(
      {.scheduler = services_.scheduler,
       .files = services_.files,
       .tools = services_.tools,
       .application = services_.currentApplication,
       .destination = services_.installDestination},
      weakOwner_.guard([this](const std::optional<SelfInstallError>& error) {
        // Success shows nothing here; only an error becomes a toast, with its localized
        // description.
        if (error) {
          showToast(error->localizedDescription());
        }
      }));
}

void ControlCenterViewModel::showLayoutNoticeOnce() {
  if (layoutStore().takeUnreadableFileNotice()) {
    showToast(L().toastLayoutUnreadable());
  }
}

// --- settings ---

void ControlCenterViewModel::setTopBarHidingEnabled(bool enabled) {
  // The setting is written before the top bar is synced. The warning comes last and only when
  // enabling outside the Applications folder, outside sample mode.
  settings_.setTopBarHidingEnabled(enabled);
  itemList_.syncTopBarVisibility();
  if (enabled && !isPreviewFixtureMode_ && !visibilityEngine().isRunningFromApplications()) {
    showToast(L().toastNeedAppsFolder());
  }
}

// --- sample data ---

void ControlCenterViewModel::loadPreviewFixture(std::vector<MenuBarAppItem> fixtureItems,
                                                std::map<std::string, IconImage> icons,
                                                AppLanguage fixtureLanguage) {
  // Set first, so `isRunningFromApplications` reports true from here on.
  isPreviewFixtureMode_ = true;
  // Writes the language property and the current table directly, without going through
  // `setLanguage`.
  language.set(fixtureLanguage);
  L10n::setCurrent(settings_.languageTable(fixtureLanguage));
  // Must run before the items are moved into the list below. It counts running items whose
  // placement hides them. For example, five running items, two of them hidden, give `active(2)`.
  const auto hidden = std::count_if(
      fixtureItems.begin(), fixtureItems.end(),
      [](const MenuBarAppItem& item) { return item.isRunning && hidesFromTopBar(item.placement); });
  itemList_.showFixture(std::move(fixtureItems), std::move(icons));
  isAccessibilityTrusted.set(true);
  isTopBarHidingEnabled.set(true);
  // The status is set here directly instead of coming from the engine.
  visibilityStatus.set(VisibilityEngineStatus::active(static_cast<int>(hidden)));
  isPanelPresented.set(true);
  // Clears both hovers, so the sample panel shows nothing hovered.
  hoveredBundleID.set(std::nullopt);
  hoveredControlID.set(std::nullopt);
}

}  // namespace pellora
