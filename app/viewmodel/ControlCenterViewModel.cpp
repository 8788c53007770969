#include "app/viewmodel/ControlCenterViewModel.h"

#include <algorithm>
#include <set>

#include "core/base/UnicodeText.h"
#include "core/discovery/AccessibilityStatusScanner.h"
#include "core/l10n/AppLanguage.h"

namespace pellora {
namespace {

constexpr double kToastLifetime = 3.2;
constexpr double kRefreshDelayAfterQuit = 0.35;
constexpr double kTrustRecheckDelay = 1.0;
constexpr double kPermissionPollInterval = 1.5;
constexpr double kPanelOpenScanInterval = 12.0;
constexpr double kAutomaticUpdateCheckDelay = 8.0;

bool contains(std::string_view text, std::string_view query) {
  return UnicodeText::localizedCaseInsensitiveContains(text, query);
}

}  // namespace

ControlCenterViewModel::ControlCenterViewModel(Services services)
    : services_(std::move(services)),
      triggerService_(visibilityEngine(), {.accessibility = services_.accessibility,
                                           .workspace = services_.workspace,
                                           .windows = services_.windows,
                                           .mouse = services_.mouse,
                                           .screens = services_.screens,
                                           .scheduler = services_.scheduler}),
      updateService_({.scheduler = services_.scheduler,
                      .http = services_.http,
                      .files = services_.files,
                      .tools = services_.tools,
                      .bundles = services_.bundles,
                      .application = services_.currentApplication,
                      .installDestination = services_.installDestination}),
      iconCache_(services_.scheduler, services_.iconSource) {
  L10n::setCurrent(languageTable(language()));
  iconCache_.onIconsChanged = weakOwner_.guard([this] { changes.announce(iconsProperty); });
  visibilityEngine().onStatusChange =
      [&scheduler = services_.scheduler,
       publish = weakOwner_.guard([this](const VisibilityEngineStatus& status) {
         visibilityStatus.set(status);
       })](const VisibilityEngineStatus& status) {
        scheduler.post([publish, status]() mutable { publish(status); });
      };
  if (services_.trayHosts) {
    trayHostsSubscription_ = services_.trayHosts->observe(
        weakOwner_.guard([this] { isTrayShownElsewhere.setIfChanged(trayShownElsewhereNow()); }));
  }
}

ControlCenterViewModel::~ControlCenterViewModel() {
  stopPermissionPolling();
  if (toastWorkItem_) {
    toastWorkItem_->cancel();
  }
  visibilityEngine().onStatusChange = nullptr;
}

bool ControlCenterViewModel::trayShownElsewhereNow() const {
  return services_.trayHosts && services_.trayHosts->anotherHostShowsItems();
}

bool ControlCenterViewModel::isTrustedNow() const {
  return AccessibilityStatusScanner::isTrusted(services_.accessibility);
}

L10n ControlCenterViewModel::languageTable(AppLanguage value) const {
  std::vector<std::string> preferred;
  if (services_.preferredLanguages) {
    preferred = services_.preferredLanguages();
  }
  return L10n(resolve(value, preferred));
}

MenuBarItemMerge::Sources ControlCenterViewModel::mergeSources() const {
  return {services_.workspace,
          {services_.bundles, services_.applicationFolders},
          services_.menuBarAgentPlistURL,
          services_.ownBundleIdentifier};
}

// --- refresh ---

void ControlCenterViewModel::rebuildMergedItems() {
  items.setIfChanged(MenuBarItemMerge::mergedItems(mergeSources(), layoutStore(), liveAXSnapshot_));
  prewarmIconsInBackground();
}

void ControlCenterViewModel::syncTopBarVisibility() {
  std::set<std::string> pinned;
  for (const auto& item : items()) {
    if (!item.isSystemItem && item.placement == ItemPlacement::pinnedTopBar) {
      pinned.insert(item.bundleIdentifier);
    }
  }
  visibilityEngine().apply(isTopBarHidingEnabled(), std::move(pinned), tuckedRunningCount());
}

void ControlCenterViewModel::publishTrust(bool trusted) {
  isAccessibilityTrusted.setIfChanged(trusted);
}

void ControlCenterViewModel::refreshAll(bool scanAccessibility) {
  const bool trusted = isTrustedNow();
  publishTrust(trusted);
  rebuildMergedItems();
  syncTopBarVisibility();
  if (scanAccessibility && trusted) {
    startAccessibilityScan();
  }
}

void ControlCenterViewModel::refreshLiveStatus() {
  const bool trusted = isTrustedNow();
  publishTrust(trusted);
  if (trusted) {
    startAccessibilityScan();
  }
}

void ControlCenterViewModel::startAccessibilityScan() {
  lastAXScanTime_ = services_.scheduler.now();
  AccessibilityStatusScanner::scanRunningStatusApps(
      services_.ownBundleIdentifier,
      weakOwner_.guard(
          [this](const std::vector<LiveStatusItemInfo>& found) { applyScanResult(found); }),
      {services_.workspace, services_.accessibility, services_.scheduler});
}

void ControlCenterViewModel::applyScanResult(const std::vector<LiveStatusItemInfo>& found) {
  LiveSnapshot snapshot;
  for (const auto& info : found) {
    snapshot.insert_or_assign(info.bundleIdentifier, info);
  }
  if (snapshot == liveAXSnapshot_) {
    return;
  }
  liveAXSnapshot_ = std::move(snapshot);
  rebuildMergedItems();
  syncTopBarVisibility();
}

void ControlCenterViewModel::refreshIfStaleOnPanelOpen() {
  const bool trusted = isTrustedNow();
  publishTrust(trusted);
  if (items().empty()) {
    refreshAll(true);
    return;
  }
  const double now = services_.scheduler.now();
  if (trusted && (!lastAXScanTime_ || now - *lastAXScanTime_ > kPanelOpenScanInterval)) {
    startAccessibilityScan();
  }
}

void ControlCenterViewModel::showLayoutNoticeOnce() {
  if (layoutStore().takeUnreadableFileNotice()) {
    showToast(L().toastLayoutUnreadable());
  }
}

// --- derived lists ---

std::vector<MenuBarAppItem> ControlCenterViewModel::thirdPartyWhere(
    const std::function<bool(const MenuBarAppItem&)>& keep) const {
  std::vector<MenuBarAppItem> kept;
  for (const auto& item : items()) {
    if (!item.isSystemItem && keep(item)) {
      kept.push_back(item);
    }
  }
  return kept;
}

std::vector<MenuBarAppItem> ControlCenterViewModel::thirdPartyItems() const {
  return thirdPartyWhere([](const MenuBarAppItem&) { return true; });
}

bool ControlCenterViewModel::matchesSearch(const MenuBarAppItem& item) const {
  const std::string query = UnicodeText::trimmed(searchText());
  if (query.empty()) {
    return true;
  }
  return contains(item.effectiveTitle(), query) || contains(item.displayName, query) ||
         contains(item.bundleIdentifier, query) ||
         (item.liveStatusText && contains(*item.liveStatusText, query));
}

bool ControlCenterViewModel::passesPanelFilter(const MenuBarAppItem& item) const {
  if (!UnicodeText::trimmed(searchText()).empty()) {
    return matchesSearch(item);
  }
  return item.isRunning || showInactiveApps();
}

bool ControlCenterViewModel::passesBoardSearch(const MenuBarAppItem& item) const {
  const std::string query = UnicodeText::trimmed(settingsSearchText());
  return query.empty() || contains(item.effectiveTitle(), query) ||
         contains(item.displayName, query) || contains(item.bundleIdentifier, query);
}

std::vector<MenuBarAppItem> ControlCenterViewModel::largeCardItems() const {
  return thirdPartyWhere([this](const MenuBarAppItem& item) {
    return item.placement == ItemPlacement::largeCard && passesPanelFilter(item);
  });
}

std::vector<MenuBarAppItem> ControlCenterViewModel::circleButtonItems() const {
  return thirdPartyWhere([this](const MenuBarAppItem& item) {
    return item.placement == ItemPlacement::circleButton && passesPanelFilter(item);
  });
}

std::vector<MenuBarAppItem> ControlCenterViewModel::allCompactVisibleItems() const {
  auto all = largeCardItems();
  auto circles = circleButtonItems();
  all.insert(all.end(), std::make_move_iterator(circles.begin()),
             std::make_move_iterator(circles.end()));
  return all;
}

std::vector<MenuBarAppItem> ControlCenterViewModel::pinnedTopBarItems() const {
  return thirdPartyWhere([this](const MenuBarAppItem& item) {
    return item.placement == ItemPlacement::pinnedTopBar && passesPanelFilter(item);
  });
}

std::vector<MenuBarAppItem> ControlCenterViewModel::inactiveThirdPartyItems() const {
  return thirdPartyWhere([](const MenuBarAppItem& item) {
    return !item.isRunning && item.placement != ItemPlacement::hidden;
  });
}

std::vector<MenuBarAppItem> ControlCenterViewModel::kanbanPinnedItems() const {
  return thirdPartyWhere([this](const MenuBarAppItem& item) {
    return item.placement == ItemPlacement::pinnedTopBar &&
           (item.isRunning || !settingsOnlyRunning()) && passesBoardSearch(item);
  });
}

std::vector<MenuBarAppItem> ControlCenterViewModel::kanbanPanelItems() const {
  return thirdPartyWhere([this](const MenuBarAppItem& item) {
    return (item.placement == ItemPlacement::largeCard ||
            item.placement == ItemPlacement::circleButton) &&
           (item.isRunning || !settingsOnlyRunning()) && passesBoardSearch(item);
  });
}

std::vector<MenuBarAppItem> ControlCenterViewModel::kanbanHiddenItems() const {
  return thirdPartyWhere([this](const MenuBarAppItem& item) {
    return item.placement == ItemPlacement::hidden && (item.isRunning || !settingsOnlyRunning()) &&
           passesBoardSearch(item);
  });
}

std::vector<MenuBarAppItem> ControlCenterViewModel::filteredEditItems() const {
  const auto accepted = placementOf(editFilter());
  return thirdPartyWhere([this, accepted](const MenuBarAppItem& item) {
    return passesBoardSearch(item) && (!accepted || item.placement == *accepted);
  });
}

int ControlCenterViewModel::countForFilter(EditFilter filter) const {
  const auto accepted = placementOf(filter);
  return static_cast<int>(
      std::count_if(items().begin(), items().end(), [accepted](const MenuBarAppItem& item) {
        return !item.isSystemItem && (!accepted || item.placement == *accepted);
      }));
}

std::optional<std::string> ControlCenterViewModel::hoveredTitle(
    const std::optional<std::string>& bundleID) const {
  if (!bundleID) {
    return std::nullopt;
  }
  for (const auto& item : items()) {
    if (item.isSystemItem || item.bundleIdentifier != *bundleID) {
      continue;
    }
    std::string title = item.effectiveTitle();
    if (const auto live = item.cleanLiveStatus()) {
      title += " · " + *live;
    }
    return title;
  }
  return std::nullopt;
}

std::optional<std::string> ControlCenterViewModel::hoveredItemTitle() const {
  return hoveredTitle(hoveredBundleID());
}

int ControlCenterViewModel::tuckedRunningCount() const {
  return static_cast<int>(
      std::count_if(items().begin(), items().end(), [](const MenuBarAppItem& item) {
        return !item.isSystemItem && item.isRunning && hidesFromTopBar(item.placement);
      }));
}

double ControlCenterViewModel::preferredPanelWidth() const {
  switch (densityMode()) {
    case PanelDensityMode::miniIcons:
      return 348;
    case PanelDensityMode::compact:
      return 368;
    case PanelDensityMode::standard:
      return 384;
  }
  return 348;
}

L10n ControlCenterViewModel::L() const {
  return languageTable(language());
}

std::string ControlCenterViewModel::visibilityStatusText() const {
  const L10n l = L();
  // Whatever the hiding does, the items another host shows stay in sight.
  if (isTrayShownElsewhere()) {
    return l.statusTrayShownElsewhere();
  }
  if (!isTopBarHidingEnabled()) {
    return l.statusDisabled();
  }
  const VisibilityEngineStatus& status = visibilityStatus();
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
  return isPreviewFixtureMode_ || visibilityEngine().isRunningFromApplications();
}

bool ControlCenterViewModel::isTemporarilyExpanded() const {
  return visibilityEngine().isTemporarilyExpanded();
}

// --- icons ---

IconImage ControlCenterViewModel::icon(const MenuBarAppItem& item) {
  return iconCache_.icon(item);
}

void ControlCenterViewModel::prewarmIconsInBackground(std::function<void()> onBatchReady) {
  iconCache_.prewarmIconsInBackground(items(), std::move(onBatchReady));
}

// --- board and placement ---

// A featured card dropped back into the panel stays a card; anything else becomes a button.
ItemPlacement ControlCenterViewModel::placementForZone(KanbanZone zone,
                                                       const std::string& bundleID) const {
  switch (zone) {
    case KanbanZone::pinned:
      return ItemPlacement::pinnedTopBar;
    case KanbanZone::hidden:
      return ItemPlacement::hidden;
    case KanbanZone::panel:
      break;
  }
  const auto stored = config().placements.find(bundleID);
  const bool isCard =
      stored != config().placements.end() && stored->second == ItemPlacement::largeCard;
  return isCard ? ItemPlacement::largeCard : ItemPlacement::circleButton;
}

void ControlCenterViewModel::moveItemToZone(const std::string& bundleID, KanbanZone zone,
                                            bool saveImmediately) {
  layoutStore().setPlacement(placementForZone(zone, bundleID), bundleID, saveImmediately);
  rebuildMergedItems();
  syncTopBarVisibility();
}

void ControlCenterViewModel::reorderInKanban(const std::string& movingID,
                                             const std::optional<std::string>& before,
                                             KanbanZone zone, bool saveImmediately) {
  if (before && *before == movingID) {
    return;
  }
  layoutStore().setPlacement(placementForZone(zone, movingID), movingID, false);
  std::vector<std::string> all;
  for (const auto& item : thirdPartyItems()) {
    all.push_back(item.bundleIdentifier);
  }
  layoutStore().moveBundle(movingID, before, std::move(all), saveImmediately);
  rebuildMergedItems();
  if (saveImmediately) {
    syncTopBarVisibility();
  }
}

void ControlCenterViewModel::finalizeKanbanDrop() {
  draggingBundleID.set(std::nullopt);
  targetedZoneID.set(std::nullopt);
  layoutStore().save();
  syncTopBarVisibility();
}

void ControlCenterViewModel::toggleFeaturedCard(const MenuBarAppItem& item) {
  setPlacement(item.placement == ItemPlacement::largeCard ? ItemPlacement::circleButton
                                                          : ItemPlacement::largeCard,
               item.bundleIdentifier);
}

void ControlCenterViewModel::setPlacement(ItemPlacement placement, const std::string& bundleID) {
  layoutStore().setPlacement(placement, bundleID, true);
  rebuildMergedItems();
  syncTopBarVisibility();
}

void ControlCenterViewModel::moveItemToFront(const std::string& bundleID) {
  layoutStore().moveItemToFront(bundleID);
  rebuildMergedItems();
}

void ControlCenterViewModel::moveItem(const std::string& bundleID, int delta) {
  const auto list = filteredEditItems();
  const auto found = std::find_if(
      list.begin(), list.end(),
      [&bundleID](const MenuBarAppItem& item) { return item.bundleIdentifier == bundleID; });
  if (found == list.end()) {
    return;
  }
  const auto target = (found - list.begin()) + static_cast<std::ptrdiff_t>(delta);
  if (target < 0 || target >= static_cast<std::ptrdiff_t>(list.size())) {
    return;
  }
  layoutStore().swapOrder(bundleID, list[static_cast<std::size_t>(target)].bundleIdentifier);
  rebuildMergedItems();
}

// --- renaming ---

void ControlCenterViewModel::beginRenaming(const MenuBarAppItem& item) {
  renamingBundleID.set(item.bundleIdentifier);
  renameDraftText.set(item.customTitle.value_or(item.displayName));
}

void ControlCenterViewModel::commitRename(const std::string& bundleID) {
  layoutStore().setCustomTitle(renameDraftText(), bundleID);
  cancelRename();
  rebuildMergedItems();
}

void ControlCenterViewModel::cancelRename() {
  renamingBundleID.set(std::nullopt);
  renameDraftText.set("");
}

// --- settings window ---

void ControlCenterViewModel::openSettings(SettingsTab tab) {
  settingsTab.setIfChanged(tab);
  if (onDismissPanel) {
    onDismissPanel();
  }
  if (onOpenSettingsWindow) {
    onOpenSettingsWindow(tab);
  }
}

void ControlCenterViewModel::closeSettings() {
  cancelRename();
  if (onCloseSettingsWindow) {
    onCloseSettingsWindow();
  }
}

void ControlCenterViewModel::startPermissionPolling() {
  stopPermissionPolling();
  permissionPollTimer_ =
      services_.scheduler.repeatEvery(kPermissionPollInterval, weakOwner_.guard([this] {
        services_.scheduler.post(weakOwner_.guard([this] {
          const bool trusted = isTrustedNow();
          if (isAccessibilityTrusted.setIfChanged(trusted) && trusted) {
            refreshAll(true);
          }
        }));
      }));
}

void ControlCenterViewModel::stopPermissionPolling() {
  if (permissionPollTimer_) {
    permissionPollTimer_->cancel();
    permissionPollTimer_.reset();
  }
}

// --- panel actions ---

void ControlCenterViewModel::triggerItem(const MenuBarAppItem& item, TriggerKind kind) {
  triggerService_.trigger(item, kind, weakOwner_.guard([this] {
    if (onDismissPanel) {
      onDismissPanel();
    }
  }),
                          weakOwner_.guard([this] {
                            isAccessibilityTrusted.set(false);
                            showToast(L().toastNeedAX());
                            AccessibilityStatusScanner::requestPermission(
                                true, services_.accessibility, services_.workspace);
                          }),
                          weakOwner_.guard([this](const std::optional<std::string>& message) {
                            if (message) {
                              showToast(*message);
                            }
                          }));
}

void ControlCenterViewModel::terminateItem(const MenuBarAppItem& item) {
  triggerService_.terminateApplication(item.bundleIdentifier);
  services_.scheduler.postAfter(kRefreshDelayAfterQuit,
                                weakOwner_.guard([this] { refreshAll(false); }));
}

void ControlCenterViewModel::showToast(const std::string& message) {
  if (toastWorkItem_) {
    toastWorkItem_->cancel();
  }
  toastMessage.set(message);
  toastWorkItem_ = services_.scheduler.postAfter(
      kToastLifetime, weakOwner_.guard([this] { toastMessage.set(std::nullopt); }));
}

void ControlCenterViewModel::toggleTemporaryExpand() {
  visibilityEngine().toggleTemporaryExpand();
  changes.announce(temporaryExpandProperty);
}

void ControlCenterViewModel::requestAccessibilityPermission() {
  AccessibilityStatusScanner::requestPermission(true, services_.accessibility, services_.workspace);
  services_.scheduler.postAfter(
      kTrustRecheckDelay, weakOwner_.guard([this] { isAccessibilityTrusted.set(isTrustedNow()); }));
}

void ControlCenterViewModel::installToApplications() {
  SelfInstaller::installToApplicationsAndRelaunch(
      {.scheduler = services_.scheduler,
       .files = services_.files,
       .tools = services_.tools,
       .application = services_.currentApplication,
       .destination = services_.installDestination},
      weakOwner_.guard([this](const std::optional<SelfInstallError>& error) {
        if (error) {
          showToast(error->localizedDescription());
        }
      }));
}

// --- settings ---

void ControlCenterViewModel::setTopBarHidingEnabled(bool enabled) {
  isTopBarHidingEnabled.set(enabled);
  layoutStore().updateAsync(
      [enabled](UserLayoutConfig& config) { config.isTopBarHidingEnabled = enabled; });
  syncTopBarVisibility();
  if (enabled && !isPreviewFixtureMode_ && !visibilityEngine().isRunningFromApplications()) {
    showToast(L().toastNeedAppsFolder());
  }
}

void ControlCenterViewModel::setLanguage(AppLanguage value) {
  if (!language.setIfChanged(value)) {
    return;
  }
  layoutStore().updateAsync([value](UserLayoutConfig& config) { config.language = value; });
  const L10n table = languageTable(value);
  L10n::setCurrent(table);
  if (onLanguageChanged) {
    onLanguageChanged(table);
  }
}

void ControlCenterViewModel::setStatusIconName(const std::string& name) {
  statusIconName.set(name);
  layoutStore().updateAsync([name](UserLayoutConfig& config) { config.statusIconName = name; });
  if (onStatusIconChanged) {
    onStatusIconChanged(name);
  }
}

void ControlCenterViewModel::setHotKeyEnabled(bool enabled) {
  hotKeyEnabled.set(enabled);
  layoutStore().updateAsync(
      [enabled](UserLayoutConfig& config) { config.hotKeyEnabled = enabled; });
  if (onHotKeyEnabledChanged) {
    onHotKeyEnabledChanged(enabled);
  }
}

void ControlCenterViewModel::setDensityMode(PanelDensityMode mode) {
  if (!densityMode.setIfChanged(mode)) {
    return;
  }
  layoutStore().updateAsync([mode](UserLayoutConfig& config) { config.densityMode = mode; });
  notifyPanelLayoutChanged();
}

void ControlCenterViewModel::cycleDensityMode() {
  setDensityMode(next(densityMode()));
}

void ControlCenterViewModel::setShowInactiveApps(bool show) {
  showInactiveApps.set(show);
  layoutStore().updateAsync([show](UserLayoutConfig& config) { config.showInactiveApps = show; });
}

void ControlCenterViewModel::setAutoCheckUpdates(bool enabled) {
  autoCheckUpdates.set(enabled);
  layoutStore().updateAsync(
      [enabled](UserLayoutConfig& config) { config.autoCheckUpdates = enabled; });
}

void ControlCenterViewModel::setUpdateFeedURL(const std::string& text) {
  updateFeedURL.set(text);
  layoutStore().update([trimmed = UnicodeText::trimmed(text)](UserLayoutConfig& config) {
    config.updateFeedURL = trimmed;
  });
}

void ControlCenterViewModel::resetUpdateFeedURL() {
  const std::string feed = UserLayoutConfig::defaultUpdateFeedURL();
  updateFeedURL.set(feed);
  layoutStore().update([feed](UserLayoutConfig& config) { config.updateFeedURL = feed; });
}

void ControlCenterViewModel::notifyPanelLayoutChanged() {
  services_.scheduler.post(weakOwner_.guard([this] {
    if (onPanelLayoutChanged) {
      onPanelLayoutChanged();
    }
  }));
}

// --- updates ---

AppUpdateService::StateCallback ControlCenterViewModel::updateStateHandler() {
  return weakOwner_.guard([this](const UpdateState& state) { updateState.set(state); });
}

void ControlCenterViewModel::checkForUpdates(bool silent) {
  const std::string feed = UnicodeText::trimmedNonEmpty(updateFeedURL())
                               .value_or(UserLayoutConfig::defaultUpdateFeedURL());
  updateService_.checkForUpdates(feed, currentVersionString(), updateStateHandler(), silent);
}

void ControlCenterViewModel::installAvailableUpdate() {
  if (updateState().kind != UpdateState::Kind::available || !updateState().release) {
    return;
  }
  const UpdateReleaseInfo release = *updateState().release;
  updateService_.downloadAndInstall(release, updateStateHandler());
}

void ControlCenterViewModel::scheduleAutomaticUpdateCheck() {
  if (!autoCheckUpdates()) {
    return;
  }
  services_.scheduler.postAfter(kAutomaticUpdateCheckDelay,
                                weakOwner_.guard([this] { checkForUpdates(true); }));
}

std::string ControlCenterViewModel::currentVersionString() const {
  return AppUpdateService::currentAppVersion(services_.currentApplication);
}

std::optional<UpdateReleaseInfo> ControlCenterViewModel::availableUpdate() const {
  switch (updateState().kind) {
    case UpdateState::Kind::available:
    case UpdateState::Kind::downloading:
    case UpdateState::Kind::installing:
      return updateState().release;
    default:
      return std::nullopt;
  }
}

// --- sample data ---

void ControlCenterViewModel::loadPreviewFixture(std::vector<MenuBarAppItem> fixtureItems,
                                                std::map<std::string, IconImage> icons,
                                                AppLanguage fixtureLanguage) {
  isPreviewFixtureMode_ = true;
  language.set(fixtureLanguage);
  L10n::setCurrent(languageTable(fixtureLanguage));
  const auto hidden = std::count_if(
      fixtureItems.begin(), fixtureItems.end(),
      [](const MenuBarAppItem& item) { return item.isRunning && hidesFromTopBar(item.placement); });
  items.set(std::move(fixtureItems));
  iconCache_.replaceIcons(std::move(icons));
  isAccessibilityTrusted.set(true);
  isTopBarHidingEnabled.set(true);
  visibilityStatus.set(VisibilityEngineStatus::active(static_cast<int>(hidden)));
  isPanelPresented.set(true);
  hoveredBundleID.set(std::nullopt);
  hoveredControlID.set(std::nullopt);
}

}  // namespace pellora
