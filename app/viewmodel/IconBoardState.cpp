#include "app/viewmodel/IconBoardState.h"

#include <algorithm>
#include <utility>

#include "core/base/UnicodeText.h"

namespace pellora {
namespace {

bool contains(std::string_view text, std::string_view query) {
  return UnicodeText::localizedCaseInsensitiveContains(text, query);
}

}  // namespace

IconBoardState::IconBoardState(ChangeNotifier& notifier, MergedItemList& itemList,
                               LayoutStore& layoutStore)
    : changes(notifier), itemList_(itemList), layoutStore_(layoutStore) {}

// --- the zones ---

bool IconBoardState::passesBoardSearch(const MenuBarAppItem& item) const {
  const std::string query = UnicodeText::trimmed(settingsSearchText());
  return query.empty() || contains(item.effectiveTitle(), query) ||
         contains(item.displayName, query) || contains(item.bundleIdentifier, query);
}

std::vector<MenuBarAppItem> IconBoardState::zoneItems(bool (*inZone)(ItemPlacement)) const {
  return itemList_.thirdPartyWhere([this, inZone](const MenuBarAppItem& item) {
    return inZone(item.placement) && (item.isRunning || !settingsOnlyRunning()) &&
           passesBoardSearch(item);
  });
}

std::vector<MenuBarAppItem> IconBoardState::kanbanPinnedItems() const {
  return zoneItems(
      [](ItemPlacement placement) { return placement == ItemPlacement::pinnedTopBar; });
}

std::vector<MenuBarAppItem> IconBoardState::kanbanPanelItems() const {
  return zoneItems([](ItemPlacement placement) {
    return placement == ItemPlacement::largeCard || placement == ItemPlacement::circleButton;
  });
}

std::vector<MenuBarAppItem> IconBoardState::kanbanHiddenItems() const {
  return zoneItems([](ItemPlacement placement) { return placement == ItemPlacement::hidden; });
}

std::vector<MenuBarAppItem> IconBoardState::filteredEditItems() const {
  const auto accepted = placementOf(editFilter());
  return itemList_.thirdPartyWhere([this, accepted](const MenuBarAppItem& item) {
    return passesBoardSearch(item) && (!accepted || item.placement == *accepted);
  });
}

int IconBoardState::countForFilter(EditFilter filter) const {
  const auto accepted = placementOf(filter);
  const auto& items = itemList_.items();
  return static_cast<int>(
      std::count_if(items.begin(), items.end(), [accepted](const MenuBarAppItem& item) {
        return !item.isSystemItem && (!accepted || item.placement == *accepted);
      }));
}

// --- placement and order ---

// A featured card dropped back into the panel stays a card; anything else becomes a button.
ItemPlacement IconBoardState::placementForZone(KanbanZone zone, const std::string& bundleID) const {
  switch (zone) {
    case KanbanZone::pinned:
      return ItemPlacement::pinnedTopBar;
    case KanbanZone::hidden:
      return ItemPlacement::hidden;
    case KanbanZone::panel:
      break;
  }
  const auto& placements = layoutStore_.config().placements;
  const auto stored = placements.find(bundleID);
  const bool isCard = stored != placements.end() && stored->second == ItemPlacement::largeCard;
  return isCard ? ItemPlacement::largeCard : ItemPlacement::circleButton;
}

void IconBoardState::moveItemToZone(const std::string& bundleID, KanbanZone zone,
                                    bool saveImmediately) {
  layoutStore_.setPlacement(placementForZone(zone, bundleID), bundleID, saveImmediately);
  itemList_.rebuildMergedItems();
  itemList_.syncTopBarVisibility();
}

void IconBoardState::reorderInKanban(const std::string& movingID,
                                     const std::optional<std::string>& before, KanbanZone zone,
                                     bool saveImmediately) {
  if (before && *before == movingID) {
    return;
  }
  layoutStore_.setPlacement(placementForZone(zone, movingID), movingID, false);
  std::vector<std::string> all;
  for (const auto& item : itemList_.thirdPartyItems()) {
    all.push_back(item.bundleIdentifier);
  }
  layoutStore_.moveBundle(movingID, before, std::move(all), saveImmediately);
  itemList_.rebuildMergedItems();
  if (saveImmediately) {
    itemList_.syncTopBarVisibility();
  }
}

void IconBoardState::finalizeKanbanDrop() {
  draggingBundleID.set(std::nullopt);
  targetedZoneID.set(std::nullopt);
  layoutStore_.save();
  itemList_.syncTopBarVisibility();
}

void IconBoardState::toggleFeaturedCard(const MenuBarAppItem& item) {
  setPlacement(item.placement == ItemPlacement::largeCard ? ItemPlacement::circleButton
                                                          : ItemPlacement::largeCard,
               item.bundleIdentifier);
}

void IconBoardState::setPlacement(ItemPlacement placement, const std::string& bundleID) {
  layoutStore_.setPlacement(placement, bundleID, true);
  itemList_.rebuildMergedItems();
  itemList_.syncTopBarVisibility();
}

void IconBoardState::moveItemToFront(const std::string& bundleID) {
  layoutStore_.moveItemToFront(bundleID);
  itemList_.rebuildMergedItems();
}

void IconBoardState::moveItem(const std::string& bundleID, int delta) {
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
  layoutStore_.swapOrder(bundleID, list[static_cast<std::size_t>(target)].bundleIdentifier);
  itemList_.rebuildMergedItems();
}

// --- renaming ---

void IconBoardState::beginRenaming(const MenuBarAppItem& item) {
  renamingBundleID.set(item.bundleIdentifier);
  renameDraftText.set(item.customTitle.value_or(item.displayName));
}

void IconBoardState::commitRename(const std::string& bundleID) {
  layoutStore_.setCustomTitle(renameDraftText(), bundleID);
  cancelRename();
  itemList_.rebuildMergedItems();
}

void IconBoardState::cancelRename() {
  renamingBundleID.set(std::nullopt);
  renameDraftText.set("");
}

}  // namespace pellora
