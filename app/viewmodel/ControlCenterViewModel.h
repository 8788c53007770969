#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/viewmodel/AppSettings.h"
#include "app/viewmodel/ChangeNotifier.h"
#include "app/viewmodel/EditFilter.h"
#include "app/viewmodel/IconBoardState.h"
#include "app/viewmodel/KanbanZone.h"
#include "app/viewmodel/MergedItemList.h"
#include "app/viewmodel/PanelState.h"
#include "app/viewmodel/SettingsTab.h"
#include "app/viewmodel/StartAtLoginSetting.h"
#include "app/viewmodel/UpdatePresenter.h"
#include "core/base/Size.h"
#include "core/icons/IconCache.h"
#include "core/l10n/L10n.h"
#include "core/layout/LayoutStore.h"
#include "core/model/MenuBarAppItem.h"
#include "core/ports/AccessibilityService.h"
#include "core/ports/ApplicationFolders.h"
#include "core/ports/ApplicationIconSource.h"
#include "core/ports/BundleInfoReader.h"
#include "core/ports/CurrentApplication.h"
#include "core/ports/FileSystem.h"
#include "core/ports/HttpClient.h"
#include "core/ports/MouseEvents.h"
#include "core/ports/ScreenList.h"
#include "core/ports/ToolRunner.h"
#include "core/ports/TrayHostPresence.h"
#include "core/ports/WindowList.h"
#include "core/ports/Workspace.h"
#include "core/runtime/Scheduler.h"
#include "core/runtime/WeakOwner.h"
#include "core/trigger/StatusItemTriggerService.h"
#include "core/trigger/TriggerKind.h"
#include "core/update/AppUpdateService.h"
#include "core/update/SelfInstaller.h"
#include "core/update/UpdateState.h"
#include "core/visibility/TopBarVisibilityEngine.h"

namespace pellora {

// The one central object of the running program, which views observe through `changes` and the
// application delegate drives: a façade over the parts it owns, each of which keeps its own
// state and announces through the same `changes` —
//   `itemList()`  the merged, ordered list `items`, its refreshes, the permission, the icons;
//   `panel()`     the panel's search, hover, width, drawer, temporary expand and toast;
//   `board()`     the icon board's filters, drag and rename, and every change of placement;
//   `settings()`  the user's settings and the delegate's callbacks for them;
//   `updates()`   the update settings, the update state, checks and installation.
// It keeps what spans them: the visibility engine's status, the settings window, pressing and
// quitting applications, the installation into the Applications folder and the sample data of
// the screenshot export. It owns the layout store and the visibility engine for its whole life.
//
// Threading: main queue only. Accessibility scans and icon decoding run on the background pool
// and report back on the main queue; delayed steps and timers hold their owner weakly.
class ControlCenterViewModel {
 public:
  using LiveSnapshot = MergedItemList::LiveSnapshot;

  // Everything the view model works with; the references must outlive it.
  struct Services {
    Scheduler& scheduler;
    Workspace& workspace;
    AccessibilityService& accessibility;
    const BundleInfoReader& bundles;
    const ApplicationFolders& applicationFolders;
    std::shared_ptr<ApplicationIconSource> iconSource;
    // Pressing other applications' status items.
    WindowList& windows;
    MouseEvents& mouse;
    const ScreenList& screens;
    // Updates and the installation into the Applications folder.
    HttpClient& http;
    FileSystem& files;
    ToolRunner& tools;
    CurrentApplication& currentApplication;
    std::unique_ptr<LayoutStore> layoutStore;
    std::unique_ptr<TopBarVisibilityEngine> visibilityEngine;
    // The program's own bundle: never listed, never scanned.
    std::optional<std::string> ownBundleIdentifier;
    std::filesystem::path menuBarAgentPlistURL;
    // The installed copy of the program that installation and updates write.
    std::filesystem::path installDestination = SelfInstaller::destinationURL();
    // The system's preferred languages, read each time a language is resolved.
    std::function<std::vector<std::string>()> preferredLanguages;
    // Other hosts of the desktop's tray items, where the platform has them; must outlive the
    // view model.
    TrayHostPresence* trayHosts = nullptr;
    // The desktop's start-at-login record, where the platform has one; must outlive the view
    // model.
    StartAtLogin* startAtLogin = nullptr;
  };

  // Reads the settings from the store's configuration and sets the current language. Discovers
  // nothing: the first `refreshAll` does.
  explicit ControlCenterViewModel(Services services);
  ~ControlCenterViewModel();
  ControlCenterViewModel(const ControlCenterViewModel&) = delete;
  ControlCenterViewModel& operator=(const ControlCenterViewModel&) = delete;

 private:
  // First, because the parts below start from the store's configuration.
  Services services_;

 public:
  // Every published property announces here, whichever part holds it.
  ChangeNotifier changes;

 private:
  AppSettings settings_;
  MergedItemList itemList_;
  PanelState panel_;
  IconBoardState board_;
  UpdatePresenter updates_;
  StartAtLoginSetting startAtLogin_;

 public:
  // --- the parts, for views that need no more than one of them ---
  MergedItemList& itemList() { return itemList_; }
  PanelState& panel() { return panel_; }
  IconBoardState& board() { return board_; }
  AppSettings& settings() { return settings_; }
  UpdatePresenter& updates() { return updates_; }
  StartAtLoginSetting& startAtLogin() { return startAtLogin_; }

  // --- published state, in the order views know it; each property lives in its part ---
  Published<std::vector<MenuBarAppItem>>& items = itemList_.items;
  Published<bool>& isEditing = panel_.isEditing;
  Published<std::string>& searchText = panel_.searchText;
  Published<bool>& isSearchVisible = panel_.isSearchVisible;
  Published<SettingsTab> settingsTab{changes, ViewModelProperty::settingsTab, SettingsTab::apps};
  Published<std::string>& settingsSearchText = board_.settingsSearchText;
  Published<EditFilter>& editFilter = board_.editFilter;
  Published<std::optional<std::string>>& renamingBundleID = board_.renamingBundleID;
  Published<std::string>& renameDraftText = board_.renameDraftText;
  Published<std::optional<std::string>>& draggingBundleID = board_.draggingBundleID;
  Published<std::optional<std::string>>& targetedZoneID = board_.targetedZoneID;
  Published<std::optional<std::string>>& settingsHoveredCardID = board_.settingsHoveredCardID;
  Published<bool>& settingsOnlyRunning = board_.settingsOnlyRunning;
  Published<bool>& showInactiveDrawer = panel_.showInactiveDrawer;
  Published<VisibilityEngineStatus> visibilityStatus{changes, ViewModelProperty::visibilityStatus,
                                                     VisibilityEngineStatus::disabled()};
  Published<bool>& isAccessibilityTrusted = itemList_.isAccessibilityTrusted;
  // Another host shows the desktop's tray items, so hiding cannot hold for them.
  Published<bool> isTrayShownElsewhere{changes, ViewModelProperty::isTrayShownElsewhere,
                                       trayShownElsewhereNow()};
  // A program holds the tray's name without showing the items: no tray shows them.
  Published<bool> isTrayWatcherSquatted{changes, ViewModelProperty::isTrayWatcherSquatted,
                                        trayWatcherSquattedNow()};
  // Some part of the desktop shows the program's own status icon; the delegate keeps it current.
  Published<bool> isStatusItemShown{changes, ViewModelProperty::isStatusItemShown, true};
  // The desktop holds the global shortcut for the program; the delegate keeps it current.
  Published<bool> isGlobalShortcutAvailable{changes, ViewModelProperty::isGlobalShortcutAvailable,
                                            true};
  Published<bool>& isTopBarHidingEnabled = settings_.isTopBarHidingEnabled;
  Published<bool>& showInactiveApps = settings_.showInactiveApps;
  Published<std::string>& statusIconName = settings_.statusIconName;
  Published<bool>& hotKeyEnabled = settings_.hotKeyEnabled;
  Published<PanelDensityMode>& densityMode = settings_.densityMode;
  Published<AppLanguage>& language = settings_.language;
  Published<bool>& autoCheckUpdates = updates_.autoCheckUpdates;
  Published<std::string>& updateFeedURL = updates_.updateFeedURL;
  Published<UpdateState>& updateState = updates_.updateState;
  Published<bool>& isPanelPresented = panel_.isPanelPresented;
  Published<bool> isSettingsWindowVisible{changes, ViewModelProperty::isSettingsWindowVisible,
                                          false};
  Published<std::optional<std::string>>& toastMessage = panel_.toastMessage;
  Published<std::optional<std::string>>& hoveredBundleID = panel_.hoveredBundleID;
  Published<std::optional<std::string>>& hoveredControlID = panel_.hoveredControlID;

  // --- callbacks, set by the application delegate (the settings' four live in `settings()`) ---
  std::function<void()> onDismissPanel;
  std::function<void(SettingsTab)> onOpenSettingsWindow;
  std::function<void()> onCloseSettingsWindow;
  std::function<void(const std::string&)>& onStatusIconChanged = settings_.onStatusIconChanged;
  std::function<void(const L10n&)>& onLanguageChanged = settings_.onLanguageChanged;
  std::function<void(bool)>& onHotKeyEnabledChanged = settings_.onHotKeyEnabledChanged;
  std::function<void()>& onPanelLayoutChanged = settings_.onPanelLayoutChanged;
  std::function<void(Size)> onMeasuredCardSizeChanged;
  std::function<void()> onQuitRequested;

  // --- owned services ---
  LayoutStore& layoutStore() const { return *services_.layoutStore; }
  TopBarVisibilityEngine& visibilityEngine() const { return *services_.visibilityEngine; }
  StatusItemTriggerService& triggerService() { return triggerService_; }
  AppUpdateService& updateService() { return updates_.updateService(); }
  const IconCache& iconCache() const { return itemList_.iconCache(); }
  const LiveSnapshot& liveAXSnapshot() const { return itemList_.liveAXSnapshot(); }
  bool isPreviewFixtureMode() const { return isPreviewFixtureMode_; }

  // --- refresh (see `MergedItemList`) ---
  void refreshAll(bool scanAccessibility = true) { itemList_.refreshAll(scanAccessibility); }
  void refreshLiveStatus() { itemList_.refreshLiveStatus(); }
  void markLiveStatusStale() { itemList_.markLiveStatusStale(); }
  void refreshIcons(const std::vector<std::string>& bundles) { itemList_.refreshIcons(bundles); }
  void refreshIfStaleOnPanelOpen() { itemList_.refreshIfStaleOnPanelOpen(); }
  // Once per run, when the layout file could not be read: a toast says that edits are not saved.
  void showLayoutNoticeOnce();

  // --- derived lists and values, computed from `items` on every read ---
  std::vector<MenuBarAppItem> thirdPartyItems() const { return itemList_.thirdPartyItems(); }
  bool matchesSearch(const MenuBarAppItem& item) const { return panel_.matchesSearch(item); }
  std::vector<MenuBarAppItem> largeCardItems() const { return panel_.largeCardItems(); }
  std::vector<MenuBarAppItem> circleButtonItems() const { return panel_.circleButtonItems(); }
  std::vector<MenuBarAppItem> allCompactVisibleItems() const {
    return panel_.allCompactVisibleItems();
  }
  std::vector<MenuBarAppItem> pinnedTopBarItems() const { return panel_.pinnedTopBarItems(); }
  std::vector<MenuBarAppItem> inactiveThirdPartyItems() const {
    return panel_.inactiveThirdPartyItems();
  }
  std::vector<MenuBarAppItem> kanbanPinnedItems() const { return board_.kanbanPinnedItems(); }
  std::vector<MenuBarAppItem> kanbanPanelItems() const { return board_.kanbanPanelItems(); }
  std::vector<MenuBarAppItem> kanbanHiddenItems() const { return board_.kanbanHiddenItems(); }
  std::vector<MenuBarAppItem> filteredEditItems() const { return board_.filteredEditItems(); }
  int countForFilter(EditFilter filter) const { return board_.countForFilter(filter); }
  std::optional<std::string> hoveredTitle(const std::optional<std::string>& bundleID) const {
    return itemList_.hoveredTitle(bundleID);
  }
  std::optional<std::string> hoveredItemTitle() const { return panel_.hoveredItemTitle(); }
  int tuckedRunningCount() const { return itemList_.tuckedRunningCount(); }
  double preferredPanelWidth() const { return panel_.preferredPanelWidth(); }
  L10n L() const { return settings_.L(); }
  // The visibility status in the current language, as the settings show it.
  std::string visibilityStatusText() const;
  bool isRunningFromApplications() const;
  bool isTemporarilyExpanded() const { return panel_.isTemporarilyExpanded(); }

  // --- icons (see `MergedItemList`) ---
  IconImage icon(const MenuBarAppItem& item) { return itemList_.icon(item); }
  void prewarmIconsInBackground(std::function<void()> onBatchReady = {}) {
    itemList_.prewarmIconsInBackground(std::move(onBatchReady));
  }

  // --- board and placement (see `IconBoardState`) ---
  void moveItemToZone(const std::string& bundleID, KanbanZone zone, bool saveImmediately = true) {
    board_.moveItemToZone(bundleID, zone, saveImmediately);
  }
  void reorderInKanban(const std::string& movingID, const std::optional<std::string>& before,
                       KanbanZone zone, bool saveImmediately) {
    board_.reorderInKanban(movingID, before, zone, saveImmediately);
  }
  void beginKanbanDrag(const std::string& bundleID) { board_.beginKanbanDrag(bundleID); }
  void finalizeKanbanDrop() { board_.finalizeKanbanDrop(); }
  void cancelKanbanDrag() { board_.cancelKanbanDrag(); }
  void toggleFeaturedCard(const MenuBarAppItem& item) { board_.toggleFeaturedCard(item); }
  void setPlacement(ItemPlacement placement, const std::string& bundleID) {
    board_.setPlacement(placement, bundleID);
  }
  void moveItemToFront(const std::string& bundleID) { board_.moveItemToFront(bundleID); }
  void moveItem(const std::string& bundleID, int delta) { board_.moveItem(bundleID, delta); }

  // --- renaming ---
  void beginRenaming(const MenuBarAppItem& item) { board_.beginRenaming(item); }
  void commitRename(const std::string& bundleID) { board_.commitRename(bundleID); }
  void cancelRename() { board_.cancelRename(); }

  // --- settings window ---
  void openSettings(SettingsTab tab = SettingsTab::apps);
  void closeSettings();
  void startPermissionPolling() { itemList_.startPermissionPolling(); }
  void stopPermissionPolling() { itemList_.stopPermissionPolling(); }

  // --- panel actions ---
  // Closes the panel and presses the item's own status item (or opens the application).
  void triggerItem(const MenuBarAppItem& item, TriggerKind kind = TriggerKind::leftClick);
  // A middle press and a wheel turn (`delta` in eighths of a degree) over the item's tile, for
  // its own status item; the panel stays open, and an item that takes neither is left alone.
  void middlePressItem(const MenuBarAppItem& item) { triggerService_.middlePress(item); }
  void scrollItem(const MenuBarAppItem& item, int delta, ScrollOrientation orientation) {
    triggerService_.scroll(item, delta, orientation);
  }
  // Asks the application to quit and refreshes 0.35 seconds later, without a scan.
  void terminateItem(const MenuBarAppItem& item);
  void showToast(const std::string& message) { panel_.showToast(message); }
  void toggleTemporaryExpand() { panel_.toggleTemporaryExpand(); }
  void requestAccessibilityPermission() { itemList_.requestAccessibilityPermission(); }
  // Copies the program into the Applications folder and relaunches it from there; a failure
  // becomes a toast.
  void installToApplications();

  // --- settings (see `AppSettings` and `UpdatePresenter`) ---
  // Also synchronises the top bar, and warns when hiding cannot work from where the program runs.
  void setTopBarHidingEnabled(bool enabled);
  void setLanguage(AppLanguage value) { settings_.setLanguage(value); }
  void setStatusIconName(const std::string& name) { settings_.setStatusIconName(name); }
  void setHotKeyEnabled(bool enabled) { settings_.setHotKeyEnabled(enabled); }
  void setDensityMode(PanelDensityMode mode) { settings_.setDensityMode(mode); }
  void cycleDensityMode() { settings_.cycleDensityMode(); }
  void setShowInactiveApps(bool show) { settings_.setShowInactiveApps(show); }
  void setAutoCheckUpdates(bool enabled) { updates_.setAutoCheckUpdates(enabled); }
  void setUpdateFeedURL(const std::string& text) { updates_.setUpdateFeedURL(text); }
  void resetUpdateFeedURL() { updates_.resetUpdateFeedURL(); }
  void notifyPanelLayoutChanged() { settings_.notifyPanelLayoutChanged(); }

  // --- updates (see `UpdatePresenter`) ---
  void checkForUpdates(bool silent = false) { updates_.checkForUpdates(silent); }
  void installAvailableUpdate() { updates_.installAvailableUpdate(); }
  void scheduleAutomaticUpdateCheck() { updates_.scheduleAutomaticUpdateCheck(); }
  std::string currentVersionString() const { return updates_.currentVersionString(); }
  std::optional<UpdateReleaseInfo> availableUpdate() const { return updates_.availableUpdate(); }

  // --- sample data for the screenshot export ---
  void loadPreviewFixture(std::vector<MenuBarAppItem> fixtureItems,
                          std::map<std::string, IconImage> icons, AppLanguage fixtureLanguage);

 private:
  bool trayShownElsewhereNow() const;
  bool trayWatcherSquattedNow() const;

  StatusItemTriggerService triggerService_;
  bool isPreviewFixtureMode_ = false;
  std::unique_ptr<Subscription> trayHostsSubscription_;
  WeakOwner weakOwner_;
};

}  // namespace pellora
