#include "core/items/MenuBarItemMerge.h"

#include <set>
#include <string_view>

#include "core/base/Permutation.h"
#include "core/discovery/MenuBarAgentPlistReader.h"

namespace pellora {
namespace {

using Reader = MenuBarAgentPlistReader;

// The items merged so far, kept in the order they arrived, with their positions ordered by
// identifier. A tree of whole items would allocate a node per item and then a list to hand them
// out; here the list that arrived first grows into the result.
class MergedItems {
 public:
  explicit MergedItems(std::vector<MenuBarAppItem> items) : items_(std::move(items)) {
    for (std::size_t index = 0; index < items_.size(); ++index) {
      // A later item with the same identifier replaces an earlier one.
      if (const auto [known, inserted] = index_.insert(index); !inserted) {
        items_[*known] = std::move(items_[index]);
        abandoned_.push_back(index);
      }
    }
  }
  MergedItems(const MergedItems&) = delete;
  MergedItems& operator=(const MergedItems&) = delete;

  MenuBarAppItem* find(std::string_view bundleID) {
    const auto found = index_.find(bundleID);
    return found == index_.end() ? nullptr : &items_[*found];
  }
  bool contains(std::string_view bundleID) const { return index_.contains(bundleID); }
  // Adds the item unless one with its identifier is already there.
  void add(MenuBarAppItem item) {
    if (contains(item.bundleIdentifier)) {
      return;
    }
    items_.push_back(std::move(item));
    index_.insert(items_.size() - 1);
  }
  // One item per identifier, in identifier order.
  std::vector<MenuBarAppItem> take() && {
    std::vector<std::size_t> order(index_.begin(), index_.end());
    for (const std::size_t index : abandoned_) {
      order.push_back(index);
    }
    Permutation::applyInPlace(items_, std::move(order));
    items_.resize(index_.size());
    return std::move(items_);
  }

 private:
  // Orders positions of `items_` by the identifiers they hold; finds by identifier text.
  struct ByIdentifier {
    using is_transparent = void;
    const std::vector<MenuBarAppItem>* items;
    std::string_view id(std::size_t index) const { return (*items)[index].bundleIdentifier; }
    bool operator()(std::size_t left, std::size_t right) const { return id(left) < id(right); }
    bool operator()(std::size_t left, std::string_view right) const { return id(left) < right; }
    bool operator()(std::string_view left, std::size_t right) const { return left < id(right); }
  };

  std::vector<MenuBarAppItem> items_;
  std::set<std::size_t, ByIdentifier> index_{ByIdentifier{&items_}};
  // Positions whose item was replaced by a later one with the same identifier.
  std::vector<std::size_t> abandoned_;
};

// A known item only learns that it runs and, when it had none, where its bundle is.
void mergeRunningAccessories(MergedItems& merged, std::vector<MenuBarAppItem> accessories) {
  for (auto& accessory : accessories) {
    MenuBarAppItem* item = merged.find(accessory.bundleIdentifier);
    if (!item) {
      accessory.isTransient = !accessory.appURL.has_value();
      merged.add(std::move(accessory));
      continue;
    }
    item->isRunning = true;
    if (!item->appURL) {
      item->appURL = std::move(accessory.appURL);
    }
  }
}

void mergeRemembered(MergedItems& merged, const Reader::RunningApplications& running,
                     const Reader::ApplicationURLLookup& lookup,
                     const std::map<std::string, ItemPlacement>& rememberedPlacements,
                     const MenuBarItemMerge::Sources& sources) {
  std::vector<std::string> unknown;
  for (const auto& [bundleID, placement] : rememberedPlacements) {
    if (!merged.contains(bundleID)) {
      unknown.push_back(bundleID);
    }
  }
  if (unknown.empty()) {
    return;
  }
  for (auto& item : Reader::resolveRememberedItems(unknown, sources.ownBundleIdentifier, running,
                                                   lookup, sources.ports)) {
    merged.add(std::move(item));
  }
}

void mergeLiveSnapshot(MergedItems& merged, const MenuBarItemMerge::LiveSnapshot& snapshot,
                       const MenuBarItemMerge::Sources& sources) {
  // Resolving the folders reads the disk; most rebuilds have no scan result to place.
  if (snapshot.empty()) {
    return;
  }
  const ApplicationFolderPrefixes folders(sources.ports.applicationFolders);
  for (const auto& [bundleID, info] : snapshot) {
    if (sources.ownBundleIdentifier && *sources.ownBundleIdentifier == bundleID) {
      continue;
    }
    MenuBarAppItem* item = merged.find(bundleID);
    if (!item) {
      merged.add(MenuBarItemMerge::scanOnlyItem(bundleID, info, folders));
      continue;
    }
    item->isRunning = true;
    item->takesWheel = info.takesWheel;
    item->status = info.status;
    item->toolTip = info.toolTip;
    if (info.liveStatusText) {
      item->liveStatusText = info.liveStatusText;
    }
    if (!item->appURL) {
      item->appURL = info.appURL;
    }
  }
}

}  // namespace

MenuBarAppItem MenuBarItemMerge::scanOnlyItem(const std::string& bundleIdentifier,
                                              const LiveStatusItemInfo& info,
                                              const ApplicationFolderPrefixes& folders) {
  const bool isSystem = Reader::isSystemBundle(bundleIdentifier);
  MenuBarAppItem item;
  item.bundleIdentifier = bundleIdentifier;
  item.displayName = info.displayName;
  item.liveStatusText = info.liveStatusText;
  item.takesWheel = info.takesWheel;
  item.status = info.status;
  item.toolTip = info.toolTip;
  item.trailingPosition = scanOnlyPosition;
  item.isRunning = true;
  item.isSystemItem = isSystem;
  item.runsOutsideApplications =
      Reader::isOutsideSystemApplications(info.appURL, isSystem, folders);
  item.placement = isSystem ? ItemPlacement::pinnedTopBar : ItemPlacement::circleButton;
  item.sortOrder = scanOnlyPosition;
  item.appURL = info.appURL;
  item.isTransient = !isSystem && !info.appURL.has_value();
  return item;
}

std::vector<MenuBarAppItem> MenuBarItemMerge::mergeSources(
    const Sources& sources, const std::map<std::string, ItemPlacement>& rememberedPlacements,
    const LiveSnapshot& liveSnapshot) {
  const Workspace& workspace = sources.workspace;
  const Reader::ApplicationURLLookup lookup = [&workspace](const std::string& bundleID) {
    return workspace.urlForApplication(bundleID);
  };
  // One snapshot for every source: listing the running applications reads the process table.
  const Reader::RunningApplications running = workspace.runningApplications();
  MergedItems merged(Reader::resolveInstalledItems(Reader::read(sources.menuBarAgentPlistURL),
                                                   sources.ownBundleIdentifier, running, lookup,
                                                   sources.ports));
  // An installed item with a location took its running flag from the same list already.
  mergeRunningAccessories(merged, Reader::discoverRunningAccessoryApps(
                                      sources.ownBundleIdentifier, running, sources.ports,
                                      [&merged](const std::string& bundleID) {
                                        const MenuBarAppItem* item = merged.find(bundleID);
                                        return item && item->appURL.has_value();
                                      }));
  mergeRemembered(merged, running, lookup, rememberedPlacements, sources);
  mergeLiveSnapshot(merged, liveSnapshot, sources);
  return std::move(merged).take();
}

std::vector<MenuBarAppItem> MenuBarItemMerge::mergedItems(const Sources& sources,
                                                          LayoutStore& layoutStore,
                                                          const LiveSnapshot& liveSnapshot) {
  return layoutStore.applyLayout(
      mergeSources(sources, layoutStore.config().placements, liveSnapshot));
}

}  // namespace pellora
