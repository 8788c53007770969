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
#include "core/icons/IconCache.h"
#include "core/items/MenuBarItemMerge.h"
#include "core/layout/LayoutStore.h"
#include "core/model/MenuBarAppItem.h"
#include "core/ports/AccessibilityService.h"
#include "core/ports/ApplicationFolders.h"
#include "core/ports/ApplicationIconSource.h"
#include "core/ports/BundleInfoReader.h"
#include "core/ports/Workspace.h"
#include "core/runtime/Scheduler.h"
#include "core/runtime/WeakOwner.h"
#include "core/visibility/TopBarVisibilityEngine.h"

namespace pellora {

// The ordered list `items` merged from the sources of menu bar applications (the menu bar agent
// preferences, the running accessory applications, the layout's remembered items and the last
// accessibility scan) with the layout applied, the accessibility permission it depends on, the
// items' icons, and the top-bar synchronisation that follows every rebuild.
//
// Threading: main queue only. Scans and icon decoding run on the background pool and report
// back on the main queue; late results, the permission timer and delayed steps do nothing once
// the list is gone.
class MergedItemList {
 public:
  using LiveSnapshot = MenuBarItemMerge::LiveSnapshot;

  // The references must outlive the list.
  struct Services {
    Scheduler& scheduler;
    Workspace& workspace;
    AccessibilityService& accessibility;
    const BundleInfoReader& bundles;
    const ApplicationFolders& applicationFolders;
    std::shared_ptr<ApplicationIconSource> iconSource;
    LayoutStore& layoutStore;
    TopBarVisibilityEngine& visibilityEngine;
    // The program's own bundle: never listed, never scanned.
    std::optional<std::string> ownBundleIdentifier;
    std::filesystem::path menuBarAgentPlistURL;
  };

  // Discovers nothing: the first `refreshAll` does. The synchronisation reads the hiding switch
  // of `settings`, which must outlive the list.
  MergedItemList(ChangeNotifier& notifier, const AppSettings& settings, Services services);
  ~MergedItemList();
  MergedItemList(const MergedItemList&) = delete;
  MergedItemList& operator=(const MergedItemList&) = delete;

  // Where every published property announces itself; the rest of the view model's state shares it.
  ChangeNotifier& changes;

 private:
  const AppSettings& settings_;
  Services services_;

 public:
  // Written only when the merge gives a different list.
  Published<std::vector<MenuBarAppItem>> items{changes, ViewModelProperty::items};
  Published<bool> isAccessibilityTrusted{changes, ViewModelProperty::isAccessibilityTrusted,
                                         isTrustedNow()};

  // --- refresh ---
  // Rebuilds now; with `scanAccessibility` and the permission granted, also starts a scan whose
  // result, when different from the last one, rebuilds again.
  void refreshAll(bool scanAccessibility = true);
  // Scans the status items again without rebuilding first, for changes of what items say (their
  // texts) that leave the running applications as they were; rebuilds only when the scan finds
  // something new.
  void refreshLiveStatus();
  // What items say changed while nothing shows them: the next opening of the panel scans.
  void markLiveStatusStale() { isLiveStatusStale_ = true; }
  // The pictures of these applications changed: their icons are drawn anew.
  void refreshIcons(const std::vector<std::string>& bundles) { iconCache_.forgetIcons(bundles); }
  // Called each time the panel opens: a full refresh when the list is empty, else a scan when
  // the texts were marked stale, and at least every 12 seconds.
  void refreshIfStaleOnPanelOpen();
  // Merges the sources again and publishes the list if it changed; then decodes new icons.
  void rebuildMergedItems();
  // Hands the pinned third-party bundles and the tucked count to the visibility engine.
  void syncTopBarVisibility();
  const LiveSnapshot& liveAXSnapshot() const { return liveAXSnapshot_; }

  // --- the accessibility permission ---
  // Re-reads the permission every 1.5 seconds until stopped; a new grant refreshes with a scan.
  void startPermissionPolling();
  void stopPermissionPolling();
  // Prompts for the permission and reads it again one second later.
  void requestAccessibilityPermission();
  bool isTrustedNow() const;

  // --- items by identity, computed from `items` on every read ---
  std::vector<MenuBarAppItem> thirdPartyItems() const;
  // The third-party items `keep` accepts, in list order.
  std::vector<MenuBarAppItem> thirdPartyWhere(
      const std::function<bool(const MenuBarAppItem&)>& keep) const;
  // Running third-party items that the top bar hides.
  int tuckedRunningCount() const;
  // The third-party item's title with its live text, as the panel's header shows it.
  std::optional<std::string> hoveredTitle(const std::optional<std::string>& bundleID) const;

  // --- icons; new ones are announced as `ViewModelProperty::icons` ---
  // The cached icon, or one made now (from the bundle, the running application or a symbol).
  IconImage icon(const MenuBarAppItem& item);
  // Decodes the missing icons of the third-party items in the background; `onBatchReady` runs
  // once no batch is in flight.
  void prewarmIconsInBackground(std::function<void()> onBatchReady = {});
  const IconCache& iconCache() const { return iconCache_; }

  // Shows the given items and icons as they are: no merge, no layout.
  void showFixture(std::vector<MenuBarAppItem> fixtureItems,
                   std::map<std::string, IconImage> icons);

 private:
  MenuBarItemMerge::Sources mergeSources() const;
  void startAccessibilityScan();
  void applyScanResult(const std::vector<LiveStatusItemInfo>& found);

  IconCache iconCache_;
  LiveSnapshot liveAXSnapshot_;
  std::shared_ptr<TaskHandle> permissionPollTimer_;
  // When the last scan started; nothing before the first (the clock starts near zero here).
  std::optional<double> lastAXScanTime_;
  bool isLiveStatusStale_ = false;
  WeakOwner weakOwner_;
};

}  // namespace pellora
