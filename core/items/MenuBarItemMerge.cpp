#include "core/items/MenuBarItemMerge.h"

#include "core/discovery/MenuBarAgentPlistReader.h"

namespace pellora {
namespace {

using Reader = MenuBarAgentPlistReader;
using Merged = std::map<std::string, MenuBarAppItem>;

// A later item with the same identifier replaces an earlier one.
void insertInstalled(Merged& merged, std::vector<MenuBarAppItem> installed) {
  for (auto& item : installed) {
    auto key = item.bundleIdentifier;
    merged.insert_or_assign(std::move(key), std::move(item));
  }
}

// A known item only learns that it runs and, when it had none, where its bundle is.
void mergeRunningAccessories(Merged& merged, std::vector<MenuBarAppItem> accessories) {
  for (auto& accessory : accessories) {
    const auto known = merged.find(accessory.bundleIdentifier);
    if (known == merged.end()) {
      auto key = accessory.bundleIdentifier;
      merged.emplace(std::move(key), std::move(accessory));
      continue;
    }
    MenuBarAppItem& item = known->second;
    item.isRunning = true;
    if (!item.appURL) {
      item.appURL = std::move(accessory.appURL);
    }
  }
}

void mergeRemembered(Merged& merged, const Reader::RunningApplications& running,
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
    auto key = item.bundleIdentifier;
    merged.try_emplace(std::move(key), std::move(item));
  }
}

void mergeLiveSnapshot(Merged& merged, const MenuBarItemMerge::LiveSnapshot& snapshot,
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
    const auto known = merged.find(bundleID);
    if (known == merged.end()) {
      merged.emplace(bundleID, MenuBarItemMerge::scanOnlyItem(bundleID, info, folders));
      continue;
    }
    MenuBarAppItem& item = known->second;
    item.isRunning = true;
    if (info.liveStatusText) {
      item.liveStatusText = info.liveStatusText;
    }
    if (!item.appURL) {
      item.appURL = info.appURL;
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
  item.trailingPosition = scanOnlyPosition;
  item.isRunning = true;
  item.isSystemItem = isSystem;
  item.runsOutsideApplications =
      Reader::isOutsideSystemApplications(info.appURL, isSystem, folders);
  item.placement = isSystem ? ItemPlacement::pinnedTopBar : ItemPlacement::circleButton;
  item.sortOrder = scanOnlyPosition;
  item.appURL = info.appURL;
  return item;
}

std::map<std::string, MenuBarAppItem> MenuBarItemMerge::mergeSources(
    const Sources& sources, const std::map<std::string, ItemPlacement>& rememberedPlacements,
    const LiveSnapshot& liveSnapshot) {
  const Workspace& workspace = sources.workspace;
  const Reader::ApplicationURLLookup lookup = [&workspace](const std::string& bundleID) {
    return workspace.urlForApplication(bundleID);
  };
  // One snapshot for every source: listing the running applications reads the process table.
  const Reader::RunningApplications running = workspace.runningApplications();
  Merged merged;
  insertInstalled(merged, Reader::resolveInstalledItems(Reader::read(sources.menuBarAgentPlistURL),
                                                        sources.ownBundleIdentifier, running,
                                                        lookup, sources.ports));
  // An installed item with a location took its running flag from the same list already.
  mergeRunningAccessories(merged, Reader::discoverRunningAccessoryApps(
                                      sources.ownBundleIdentifier, running, sources.ports,
                                      [&merged](const std::string& bundleID) {
                                        const auto known = merged.find(bundleID);
                                        return known != merged.end() &&
                                               known->second.appURL.has_value();
                                      }));
  mergeRemembered(merged, running, lookup, rememberedPlacements, sources);
  mergeLiveSnapshot(merged, liveSnapshot, sources);
  return merged;
}

std::vector<MenuBarAppItem> MenuBarItemMerge::mergedItems(const Sources& sources,
                                                          LayoutStore& layoutStore,
                                                          const LiveSnapshot& liveSnapshot) {
  Merged merged = mergeSources(sources, layoutStore.config().placements, liveSnapshot);
  std::vector<MenuBarAppItem> items;
  items.reserve(merged.size());
  for (auto& [bundleID, item] : merged) {
    items.push_back(std::move(item));
  }
  return layoutStore.applyLayout(std::move(items));
}

}  // namespace pellora
