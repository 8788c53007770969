/*
 * Drives the merged list along three paths. A rebuild merges the sources, publishes the result if
 * it changed and prewarms icons, and the top-bar sync follows it. An accessibility scan whose
 * result differs from the stored snapshot leads to that same rebuild and sync. Permission checks
 * decide whether a scan may start at all. Every callback that runs later is wrapped by
 * weakOwner_.guard, so it does nothing once the list is destroyed. The identity queries read the
 * current items afresh on each call.
 */
#include "app/viewmodel/MergedItemList.h"

#include <algorithm>
#include <set>
#include <utility>

#include "core/discovery/AccessibilityStatusScanner.h"

namespace pellora {
namespace {

// Seconds between scans caused by panel openings, compared against differences of the scheduler's
// now().
constexpr double kPanelOpenScanInterval = 12.0;
constexpr double kPermissionPollInterval = 1.5;
constexpr double kTrustRecheckDelay = 1.0;

}  // namespace

MergedItemList::MergedItemList(ChangeNotifier& notifier, const AppSettings& settings,
                               Services services)
    : changes(notifier),
      settings_(settings),
      services_(std::move(services)),
      iconCache_(services_.scheduler, services_.iconSource) {
  // Icon batches announce only the icons property, so views redraw pictures without the item list
  // being republished.
  iconCache_.onIconsChanged =
      weakOwner_.guard([this] { changes.announce(ViewModelProperty::icons); });
}

MergedItemList::~MergedItemList() {
  // Cancels the repeating timer so it stops firing once the list is going away.
  stopPermissionPolling();
}

bool MergedItemList::isTrustedNow() const {
  return AccessibilityStatusScanner::isTrusted(services_.accessibility);
}

MenuBarItemMerge::Sources MergedItemList::mergeSources() const {
  return {services_.workspace,
          {services_.bundles, services_.applicationFolders},
          services_.menuBarAgentPlistURL,
          services_.ownBundleIdentifier};
}

// --- refresh ---

void MergedItemList::rebuildMergedItems() {
  // When the merge equals the current list, setIfChanged leaves items untouched and unannounced,
  // but the icon prewarm below runs either way.
  items.setIfChanged(
      MenuBarItemMerge::mergedItems(mergeSources(), services_.layoutStore, liveAXSnapshot_));
  prewarmIconsInBackground();
}

void MergedItemList::syncTopBarVisibility() {
  // A std::set keeps the bundles sorted and unique, so two items sharing an identifier give the
  // engine one entry.
  std::set<std::string> pinned;
  for (const auto& item : items()) {
    if (!item.isSystemItem && item.placement == ItemPlacement::pinnedTopBar) {
      pinned.insert(item.bundleIdentifier);
    }
  }
  services_.visibilityEngine.apply(settings_.isTopBarHidingEnabled(), std::move(pinned),
                                   tuckedRunningCount());
}

void MergedItemList::refreshAll(bool scanAccessibility) {
  // The permission is read once, so the published flag and the scan decision below always agree
  // within this call.
  const bool trusted = isTrustedNow();
  isAccessibilityTrusted.setIfChanged(trusted);
  rebuildMergedItems();
  syncTopBarVisibility();
  // The rebuild and sync above run first, so the list reflects the current snapshot at once; the
  // scan's result may rebuild again later.
  if (scanAccessibility && trusted) {
    startAccessibilityScan();
  }
}

void MergedItemList::refreshLiveStatus() {
  const bool trusted = isTrustedNow();
  isAccessibilityTrusted.setIfChanged(trusted);
  if (trusted) {
    startAccessibilityScan();
  }
}

void MergedItemList::startAccessibilityScan() {
  // Stamped when the scan starts, not when it finishes, so a scan in flight counts as fresh and a
  // second panel opening soon after starts no other.
  lastAXScanTime_ = services_.scheduler.now();
  isLiveStatusStale_ = false;
  AccessibilityStatusScanner::scanRunningStatusApps(
      services_.ownBundleIdentifier,
      weakOwner_.guard(
          [this](const std::vector<LiveStatusItemInfo>& found) { applyScanResult(found); }),
      {services_.workspace, services_.accessibility, services_.scheduler});
}

void MergedItemList::applyScanResult(const std::vector<LiveStatusItemInfo>& found) {
  LiveSnapshot snapshot;
  // A later entry for the same bundle overwrites an earlier one, so the snapshot holds one entry
  // per bundle identifier.
  for (const auto& info : found) {
    snapshot.insert_or_assign(info.bundleIdentifier, info);
  }
  // An identical result skips both the rebuild and the sync, so repeated scans with no news cost
  // no merge.
  if (snapshot == liveAXSnapshot_) {
    return;
  }
  liveAXSnapshot_ = std::move(snapshot);
  rebuildMergedItems();
  syncTopBarVisibility();
}

void MergedItemList::refreshIfStaleOnPanelOpen() {
  const bool trusted = isTrustedNow();
  isAccessibilityTrusted.setIfChanged(trusted);
  // An empty list means nothing is merged yet, so a full refresh with a scan replaces the
  // staleness check.
  if (items().empty()) {
    refreshAll(true);
    return;
  }
  const double now = services_.scheduler.now();
  // Example: last scan at 100.0 and panel opened at 111.0 gives 11.0, so no scan; at 112.5 it
  // gives 12.5 > 12, so a scan starts. The stale flag forces a scan whatever the time, and an
  // untrusted state never scans.
  if (trusted &&
      (isLiveStatusStale_ || !lastAXScanTime_ || now - *lastAXScanTime_ > kPanelOpenScanInterval)) {
    startAccessibilityScan();
  }
}

// --- the accessibility permission ---

void MergedItemList::startPermissionPolling() {
  // Stopping first keeps at most one polling timer alive when this is called twice.
  stopPermissionPolling();
  permissionPollTimer_ =
      services_.scheduler.repeatEvery(kPermissionPollInterval, weakOwner_.guard([this] {
        services_.scheduler.post(weakOwner_.guard([this] {
          const bool trusted = isTrustedNow();
          // setIfChanged reports a change, so the refresh runs once, on the switch to trusted; a
          // revoked permission only updates the flag.
          if (isAccessibilityTrusted.setIfChanged(trusted) && trusted) {
            refreshAll(true);
          }
        }));
      }));
}

void MergedItemList::stopPermissionPolling() {
  if (permissionPollTimer_) {
    permissionPollTimer_->cancel();
    permissionPollTimer_.reset();
  }
}

void MergedItemList::requestAccessibilityPermission() {
  AccessibilityStatusScanner::requestPermission(true, services_.accessibility, services_.workspace);
  // The delayed re-read only updates the published flag; it starts no refresh or scan of its own.
  services_.scheduler.postAfter(
      kTrustRecheckDelay, weakOwner_.guard([this] { isAccessibilityTrusted.set(isTrustedNow()); }));
}

// --- items by identity ---

std::vector<MenuBarAppItem> MergedItemList::thirdPartyWhere(
    const std::function<bool(const MenuBarAppItem&)>& keep) const {
  std::vector<MenuBarAppItem> kept;
  for (const auto& item : items()) {
    // System items are dropped before keep is called, so predicates never see them.
    if (!item.isSystemItem && keep(item)) {
      kept.push_back(item);
    }
  }
  return kept;
}

std::vector<MenuBarAppItem> MergedItemList::thirdPartyItems() const {
  return thirdPartyWhere([](const MenuBarAppItem&) { return true; });
}

int MergedItemList::tuckedRunningCount() const {
  return static_cast<int>(
      std::count_if(items().begin(), items().end(), [](const MenuBarAppItem& item) {
        // Only running items count; a stopped item in a hiding placement adds nothing.
        return !item.isSystemItem && item.isRunning && hidesFromTopBar(item.placement);
      }));
}

std::optional<std::string> MergedItemList::hoveredTitle(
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
      // Example: title "Clock" with live text "12:30" gives "Clock · 12:30"; the first matching
      // third-party item wins.
      title += " · " + *live;
    }
    return title;
  }
  return std::nullopt;
}

// --- icons ---

IconImage MergedItemList::icon(const MenuBarAppItem& item) {
  return iconCache_.icon(item);
}

void MergedItemList::prewarmIconsInBackground(std::function<void()> onBatchReady) {
  iconCache_.prewarmIconsInBackground(items(), std::move(onBatchReady));
}

void MergedItemList::showFixture(std::vector<MenuBarAppItem> fixtureItems,
                                 std::map<std::string, IconImage> icons) {
  // A later rebuildMergedItems overwrites these items with the merge result.
  items.set(std::move(fixtureItems));
  iconCache_.replaceIcons(std::move(icons));
}

}  // namespace pellora
