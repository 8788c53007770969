#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/viewmodel/ChangeNotifier.h"
#include "app/viewmodel/EditFilter.h"
#include "app/viewmodel/KanbanZone.h"
#include "app/viewmodel/SettingsTab.h"
#include "core/base/Size.h"
#include "core/icons/IconCache.h"
#include "core/items/MenuBarItemMerge.h"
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

// The one central object of the running program: it merges the sources of menu bar applications
// into the ordered list `items`, derives what every view shows from it, keeps the user's settings
// and carries out what the user asks for. Views observe `changes`; the application delegate
// drives the refreshes and sets the callbacks. It owns the layout store and the visibility engine
// for its whole life.
//
// Threading: main queue only. Accessibility scans and icon decoding run on the background pool
// and report back on the main queue; delayed steps and timers hold the view model weakly.
class ControlCenterViewModel {
 public:
  using LiveSnapshot = MenuBarItemMerge::LiveSnapshot;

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
  };

  // Reads the settings from the store's configuration and sets the current language. Discovers
  // nothing: the first `refreshAll` does.
  explicit ControlCenterViewModel(Services services);
  ~ControlCenterViewModel();
  ControlCenterViewModel(const ControlCenterViewModel&) = delete;
  ControlCenterViewModel& operator=(const ControlCenterViewModel&) = delete;

 private:
  // First, because the published settings below start from the store's configuration.
  Services services_;

 public:
  // --- published state; every write is announced through `changes` with the property's name ---
  ChangeNotifier changes;
  // Written only when the merge gives a different list.
  Published<std::vector<MenuBarAppItem>> items{changes, "items"};
  Published<bool> isEditing{changes, "isEditing", false};
  Published<std::string> searchText{changes, "searchText"};
  Published<bool> isSearchVisible{changes, "isSearchVisible", false};
  Published<SettingsTab> settingsTab{changes, "settingsTab", SettingsTab::apps};
  Published<std::string> settingsSearchText{changes, "settingsSearchText"};
  Published<EditFilter> editFilter{changes, "editFilter", EditFilter::all};
  Published<std::optional<std::string>> renamingBundleID{changes, "renamingBundleID"};
  Published<std::string> renameDraftText{changes, "renameDraftText"};
  Published<std::optional<std::string>> draggingBundleID{changes, "draggingBundleID"};
  Published<std::optional<std::string>> targetedZoneID{changes, "targetedZoneID"};
  Published<std::optional<std::string>> settingsHoveredCardID{changes, "settingsHoveredCardID"};
  Published<bool> settingsOnlyRunning{changes, "settingsOnlyRunning", false};
  Published<bool> showInactiveDrawer{changes, "showInactiveDrawer", false};
  Published<VisibilityEngineStatus> visibilityStatus{changes, "visibilityStatus",
                                                     VisibilityEngineStatus::disabled()};
  Published<bool> isAccessibilityTrusted{changes, "isAccessibilityTrusted", isTrustedNow()};
  // Another host shows the desktop's tray items, so hiding cannot hold for them.
  Published<bool> isTrayShownElsewhere{changes, "isTrayShownElsewhere", trayShownElsewhereNow()};
  Published<bool> isTopBarHidingEnabled{changes, "isTopBarHidingEnabled",
                                        config().isTopBarHidingEnabled};
  Published<bool> showInactiveApps{changes, "showInactiveApps", config().showInactiveApps};
  Published<std::string> statusIconName{changes, "statusIconName", config().statusIconName};
  Published<bool> hotKeyEnabled{changes, "hotKeyEnabled", config().hotKeyEnabled};
  Published<PanelDensityMode> densityMode{changes, "densityMode", config().densityMode};
  Published<AppLanguage> language{changes, "language", config().language};
  Published<bool> autoCheckUpdates{changes, "autoCheckUpdates", config().autoCheckUpdates};
  Published<std::string> updateFeedURL{changes, "updateFeedURL", config().updateFeedURL};
  // Written only by the update actions.
  Published<UpdateState> updateState{changes, "updateState", UpdateState::idle()};
  Published<bool> isPanelPresented{changes, "isPanelPresented", false};
  Published<bool> isSettingsWindowVisible{changes, "isSettingsWindowVisible", false};
  Published<std::optional<std::string>> toastMessage{changes, "toastMessage"};
  Published<std::optional<std::string>> hoveredBundleID{changes, "hoveredBundleID"};
  Published<std::optional<std::string>> hoveredControlID{changes, "hoveredControlID"};

  // Announced for changes that no published property carries: new icons, the temporary expand.
  static constexpr std::string_view iconsProperty = "icons";
  static constexpr std::string_view temporaryExpandProperty = "isTemporarilyExpanded";

  // --- callbacks, set by the application delegate ---
  std::function<void()> onDismissPanel;
  std::function<void(SettingsTab)> onOpenSettingsWindow;
  std::function<void()> onCloseSettingsWindow;
  std::function<void(const std::string&)> onStatusIconChanged;
  std::function<void(const L10n&)> onLanguageChanged;
  std::function<void(bool)> onHotKeyEnabledChanged;
  std::function<void()> onPanelLayoutChanged;
  std::function<void(Size)> onMeasuredCardSizeChanged;
  std::function<void()> onQuitRequested;

  // --- owned services ---
  LayoutStore& layoutStore() const { return *services_.layoutStore; }
  TopBarVisibilityEngine& visibilityEngine() const { return *services_.visibilityEngine; }
  StatusItemTriggerService& triggerService() { return triggerService_; }
  AppUpdateService& updateService() { return updateService_; }
  const IconCache& iconCache() const { return iconCache_; }
  const LiveSnapshot& liveAXSnapshot() const { return liveAXSnapshot_; }
  bool isPreviewFixtureMode() const { return isPreviewFixtureMode_; }

  // --- refresh ---
  // Rebuilds now; with `scanAccessibility` and the permission granted, also starts a scan whose
  // result, when different from the last one, rebuilds again.
  void refreshAll(bool scanAccessibility = true);
  // Scans the status items again without rebuilding first, for changes of what items say (their
  // texts) that leave the running applications as they were; rebuilds only when the scan finds
  // something new.
  void refreshLiveStatus();
  // Called each time the panel opens: a full refresh when the list is empty, else a scan at most
  // every 12 seconds.
  void refreshIfStaleOnPanelOpen();
  // Once per run, when the layout file could not be read: a toast says that edits are not saved.
  void showLayoutNoticeOnce();

  // --- derived lists and values, computed from `items` on every read ---
  std::vector<MenuBarAppItem> thirdPartyItems() const;
  bool matchesSearch(const MenuBarAppItem& item) const;
  std::vector<MenuBarAppItem> largeCardItems() const;
  std::vector<MenuBarAppItem> circleButtonItems() const;
  std::vector<MenuBarAppItem> allCompactVisibleItems() const;
  std::vector<MenuBarAppItem> pinnedTopBarItems() const;
  std::vector<MenuBarAppItem> inactiveThirdPartyItems() const;
  std::vector<MenuBarAppItem> kanbanPinnedItems() const;
  std::vector<MenuBarAppItem> kanbanPanelItems() const;
  std::vector<MenuBarAppItem> kanbanHiddenItems() const;
  std::vector<MenuBarAppItem> filteredEditItems() const;
  int countForFilter(EditFilter filter) const;
  std::optional<std::string> hoveredTitle(const std::optional<std::string>& bundleID) const;
  std::optional<std::string> hoveredItemTitle() const;
  int tuckedRunningCount() const;
  double preferredPanelWidth() const;
  L10n L() const;
  // The visibility status in the current language, as the settings show it.
  std::string visibilityStatusText() const;
  bool isRunningFromApplications() const;
  bool isTemporarilyExpanded() const;

  // --- icons ---
  // The cached icon, or one made now (from the bundle, the running application or a symbol).
  IconImage icon(const MenuBarAppItem& item);
  // Decodes the missing icons of the third-party items in the background; `onBatchReady` runs
  // once no batch is in flight.
  void prewarmIconsInBackground(std::function<void()> onBatchReady = {});

  // --- board and placement ---
  void moveItemToZone(const std::string& bundleID, KanbanZone zone, bool saveImmediately = true);
  // A drag hovering over cards calls this with `saveImmediately` false: the list reorders live
  // and nothing is written or synchronised until `finalizeKanbanDrop`.
  void reorderInKanban(const std::string& movingID, const std::optional<std::string>& before,
                       KanbanZone zone, bool saveImmediately);
  void finalizeKanbanDrop();
  void toggleFeaturedCard(const MenuBarAppItem& item);
  void setPlacement(ItemPlacement placement, const std::string& bundleID);
  void moveItemToFront(const std::string& bundleID);
  // Swaps the item with its neighbour `delta` places away in `filteredEditItems`.
  void moveItem(const std::string& bundleID, int delta);

  // --- renaming ---
  void beginRenaming(const MenuBarAppItem& item);
  void commitRename(const std::string& bundleID);
  void cancelRename();

  // --- settings window ---
  void openSettings(SettingsTab tab = SettingsTab::apps);
  void closeSettings();
  // Re-reads the accessibility permission every 1.5 seconds until stopped.
  void startPermissionPolling();
  void stopPermissionPolling();

  // --- panel actions ---
  // Closes the panel and presses the item's own status item (or opens the application).
  void triggerItem(const MenuBarAppItem& item, TriggerKind kind = TriggerKind::leftClick);
  // Asks the application to quit and refreshes 0.35 seconds later, without a scan.
  void terminateItem(const MenuBarAppItem& item);
  // Shows the text for 3.2 seconds; a newer toast replaces it and restarts the time.
  void showToast(const std::string& message);
  void toggleTemporaryExpand();
  void requestAccessibilityPermission();
  // Copies the program into the Applications folder and relaunches it from there; a failure
  // becomes a toast.
  void installToApplications();

  // --- settings: each publishes the value, stores it, then tells the delegate ---
  void setTopBarHidingEnabled(bool enabled);
  void setLanguage(AppLanguage value);
  void setStatusIconName(const std::string& name);
  void setHotKeyEnabled(bool enabled);
  void setDensityMode(PanelDensityMode mode);
  void cycleDensityMode();
  void setShowInactiveApps(bool show);
  void setAutoCheckUpdates(bool enabled);
  void setUpdateFeedURL(const std::string& text);
  void resetUpdateFeedURL();
  void notifyPanelLayoutChanged();

  // --- updates ---
  // Asks the feed (the default one when the setting is blank) for a newer release; a silent
  // check reports only an available update.
  void checkForUpdates(bool silent = false);
  // Downloads and installs the release `updateState` offers; nothing in any other state.
  void installAvailableUpdate();
  // The last step of the launch: a silent check 8 seconds later, when automatic checks are on.
  void scheduleAutomaticUpdateCheck();
  std::string currentVersionString() const;
  // The release being offered, downloaded or installed.
  std::optional<UpdateReleaseInfo> availableUpdate() const;

  // --- sample data for the screenshot export ---
  void loadPreviewFixture(std::vector<MenuBarAppItem> fixtureItems,
                          std::map<std::string, IconImage> icons, AppLanguage fixtureLanguage);

 private:
  const UserLayoutConfig& config() const { return services_.layoutStore->config(); }
  bool isTrustedNow() const;
  bool trayShownElsewhereNow() const;
  MenuBarItemMerge::Sources mergeSources() const;
  L10n languageTable(AppLanguage value) const;

  void rebuildMergedItems();
  void syncTopBarVisibility();
  void startAccessibilityScan();
  void applyScanResult(const std::vector<LiveStatusItemInfo>& found);
  void publishTrust(bool trusted);
  ItemPlacement placementForZone(KanbanZone zone, const std::string& bundleID) const;
  bool passesPanelFilter(const MenuBarAppItem& item) const;
  bool passesBoardSearch(const MenuBarAppItem& item) const;
  std::vector<MenuBarAppItem> thirdPartyWhere(
      const std::function<bool(const MenuBarAppItem&)>& keep) const;
  AppUpdateService::StateCallback updateStateHandler();

  StatusItemTriggerService triggerService_;
  AppUpdateService updateService_;
  IconCache iconCache_;
  LiveSnapshot liveAXSnapshot_;
  std::shared_ptr<TaskHandle> toastWorkItem_;
  std::shared_ptr<TaskHandle> permissionPollTimer_;
  // When the last scan started; nothing before the first (the clock starts near zero here).
  std::optional<double> lastAXScanTime_;
  bool isPreviewFixtureMode_ = false;
  std::unique_ptr<Subscription> trayHostsSubscription_;
  WeakOwner weakOwner_;
};

}  // namespace pellora
