/*
 * Keeps the settings window's icon board: three zones of third-party items, the placement filter,
 * drags, placement changes and renaming. Every list is recomputed on each read from `itemList_`,
 * and `boardItems` lays a drag's uncommitted move over it. Committed changes go to `layoutStore_`,
 * after which `itemList_` rebuilds its merged items; placement changes also sync the top bar.
 * During a drag, moves with `saveImmediately` false are only staged. The store takes them at
 * `finalizeKanbanDrop`, and `cancelKanbanDrag` discards them. A rename keeps its draft in
 * `renameDraftText` until `commitRename` stores it.
 */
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
  // The query is trimmed first, so a query of only spaces counts as empty and every item passes.
  // Otherwise a match in the effective title, the display name or the bundle identifier is enough.
  const std::string query = UnicodeText::trimmed(settingsSearchText());
  return query.empty() || contains(item.effectiveTitle(), query) ||
         contains(item.displayName, query) || contains(item.bundleIdentifier, query);
}

// Lays the staged move over a fresh copy of the third-party items without touching the store. The
// item takes the staged placement and, when a position was staged, moves there.
std::vector<MenuBarAppItem> IconBoardState::boardItems() const {
  auto items = itemList_.thirdPartyItems();
  // No staged move: the list is returned unchanged.
  if (!stagedMove_) {
    return items;
  }
  const auto sameBundle = [](const std::string& id) {
    return [&id](const MenuBarAppItem& item) { return item.bundleIdentifier == id; };
  };
  const auto moving = std::find_if(items.begin(), items.end(), sameBundle(stagedMove_->bundleID));
  // The staged item is no longer among the items, so nothing is laid over the list.
  if (moving == items.end()) {
    return items;
  }
  moving->placement = stagedMove_->placement;
  // The outer optional says whether a position was staged. Without one, the item keeps its place
  // and only its placement changes.
  if (const auto& before = stagedMove_->before) {
    MenuBarAppItem moved = std::move(*moving);
    items.erase(moving);
    // An inner nullopt, or an id not found, means the end of the list. For example, with A, B, C
    // and C staged before B: erasing C leaves A, B, B is found at index 1, and the result is A, C,
    // B.
    const auto position =
        *before ? std::find_if(items.begin(), items.end(), sameBundle(**before)) : items.end();
    items.insert(position, std::move(moved));
  }
  return items;
}

// Keeps items that the zone test accepts, that are running whenever `settingsOnlyRunning` is on,
// and that pass the search. The copies are moved out of the temporary list.
std::vector<MenuBarAppItem> IconBoardState::zoneItems(bool (*inZone)(ItemPlacement)) const {
  std::vector<MenuBarAppItem> shown;
  for (auto& item : boardItems()) {
    if (inZone(item.placement) && (item.isRunning || !settingsOnlyRunning()) &&
        passesBoardSearch(item)) {
      shown.push_back(std::move(item));
    }
  }
  return shown;
}

std::vector<MenuBarAppItem> IconBoardState::kanbanPinnedItems() const {
  return zoneItems(
      [](ItemPlacement placement) { return placement == ItemPlacement::pinnedTopBar; });
}

std::vector<MenuBarAppItem> IconBoardState::kanbanPanelItems() const {
  return zoneItems([](ItemPlacement placement) {
    // Large cards and circle buttons share the panel zone.
    return placement == ItemPlacement::largeCard || placement == ItemPlacement::circleButton;
  });
}

std::vector<MenuBarAppItem> IconBoardState::kanbanHiddenItems() const {
  return zoneItems([](ItemPlacement placement) { return placement == ItemPlacement::hidden; });
}

std::vector<MenuBarAppItem> IconBoardState::filteredEditItems() const {
  // Works on `itemList_` directly, so neither a staged move nor `settingsOnlyRunning` affects this
  // list. For `all`, `accepted` is empty and every placement passes.
  const auto accepted = placementOf(editFilter());
  return itemList_.thirdPartyWhere([this, accepted](const MenuBarAppItem& item) {
    return passesBoardSearch(item) && (!accepted || item.placement == *accepted);
  });
}

int IconBoardState::countForFilter(EditFilter filter) const {
  const auto accepted = placementOf(filter);
  const auto& items = itemList_.items();
  // Counts every non-system item in `items` and ignores the search text, so a count can exceed
  // what `filteredEditItems` shows for that filter.
  return static_cast<int>(
      std::count_if(items.begin(), items.end(), [accepted](const MenuBarAppItem& item) {
        return !item.isSystemItem && (!accepted || item.placement == *accepted);
      }));
}

// --- placement and order ---

// A featured card dropped back into the panel stays a card, also after passing other zones in
// the same drag (the stored placement changes only at the drop); anything else becomes a button.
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
  // An id with no stored placement enters the panel as a circle button.
  return isCard ? ItemPlacement::largeCard : ItemPlacement::circleButton;
}

void IconBoardState::moveItemToZone(const std::string& bundleID, KanbanZone zone,
                                    bool saveImmediately) {
  // Nothing is written here: the move is only staged, with no position, until the drop.
  if (!saveImmediately) {
    stageMove(bundleID, zone, std::nullopt);
    return;
  }
  layoutStore_.setPlacement(placementForZone(zone, bundleID), bundleID, saveImmediately);
  itemList_.rebuildMergedItems();
  itemList_.syncTopBarVisibility();
}

void IconBoardState::reorderInKanban(const std::string& movingID,
                                     const std::optional<std::string>& before, KanbanZone zone,
                                     bool saveImmediately) {
  // Placing an item before itself changes nothing.
  if (before && *before == movingID) {
    return;
  }
  if (!saveImmediately) {
    stageMove(movingID, zone, before);
    return;
  }
  // The placement is written with `false` and the reorder with `true`. `moveBundle` gets the full
  // current order of third-party ids.
  layoutStore_.setPlacement(placementForZone(zone, movingID), movingID, false);
  std::vector<std::string> all;
  for (const auto& item : itemList_.thirdPartyItems()) {
    all.push_back(item.bundleIdentifier);
  }
  layoutStore_.moveBundle(movingID, before, std::move(all), true);
  itemList_.rebuildMergedItems();
  itemList_.syncTopBarVisibility();
}

void IconBoardState::stageMove(const std::string& bundleID, KanbanZone zone,
                               std::optional<std::optional<std::string>> before) {
  // A zone-only stage for the same item keeps the position staged earlier. A different item
  // replaces the staged move entirely.
  if (stagedMove_ && stagedMove_->bundleID == bundleID && !before) {
    before = stagedMove_->before;
  }
  stagedMove_ = StagedMove{bundleID, placementForZone(zone, bundleID), std::move(before)};
  // The zone lists are computed and hold no published state, so `kanbanZones` is announced for
  // them.
  changes.announce(ViewModelProperty::kanbanZones);
}

void IconBoardState::beginKanbanDrag(const std::string& bundleID) {
  // Drops any move left over from an earlier drag.
  stagedMove_.reset();
  draggingBundleID.set(bundleID);
}

void IconBoardState::finalizeKanbanDrop() {
  // Takes the staged move and clears it in one step, so the zones stop laying it over the list.
  if (const auto move = std::exchange(stagedMove_, std::nullopt)) {
    layoutStore_.setPlacement(move->placement, move->bundleID, false);
    if (move->before) {
      std::vector<std::string> all;
      // The order is read before `rebuildMergedItems`, so it is the list as it stood before this
      // drop.
      for (const auto& item : itemList_.thirdPartyItems()) {
        all.push_back(item.bundleIdentifier);
      }
      layoutStore_.moveBundle(move->bundleID, *move->before, std::move(all), false);
    }
    itemList_.rebuildMergedItems();
  }
  draggingBundleID.set(std::nullopt);
  targetedZoneID.set(std::nullopt);
  // Saves even when nothing was staged. The top bar is synced after the drag state is cleared.
  layoutStore_.save();
  itemList_.syncTopBarVisibility();
}

void IconBoardState::cancelKanbanDrag() {
  // The store is never touched. Zones are announced only when a staged move is discarded, since
  // only then did the laid-over lists change.
  const bool staged = std::exchange(stagedMove_, std::nullopt).has_value();
  draggingBundleID.set(std::nullopt);
  targetedZoneID.set(std::nullopt);
  if (staged) {
    changes.announce(ViewModelProperty::kanbanZones);
  }
}

void IconBoardState::toggleFeaturedCard(const MenuBarAppItem& item) {
  // Any placement other than a large card, pinned or hidden included, becomes a large card.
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
  // Steps within the filtered, searched list, so `delta` counts visible neighbours. For example,
  // with A, B, C and delta -1 on C, the target is index 1 and C swaps with B in the store. A step
  // past either end, or an item not in the list, does nothing.
  const auto target = (found - list.begin()) + static_cast<std::ptrdiff_t>(delta);
  if (target < 0 || target >= static_cast<std::ptrdiff_t>(list.size())) {
    return;
  }
  layoutStore_.swapOrder(bundleID, list[static_cast<std::size_t>(target)].bundleIdentifier);
  itemList_.rebuildMergedItems();
}

// --- renaming ---

void IconBoardState::beginRenaming(const MenuBarAppItem& item) {
  // The draft first: the field that opens shows it, never the draft of an earlier rename.
  renameDraftText.set(item.customTitle.value_or(item.displayName));
  renamingBundleID.set(item.bundleIdentifier);
}

void IconBoardState::commitRename(const std::string& bundleID) {
  // The draft is stored exactly as typed, an empty one included. The rename state is cleared
  // before the list is rebuilt.
  layoutStore_.setCustomTitle(renameDraftText(), bundleID);
  cancelRename();
  itemList_.rebuildMergedItems();
}

void IconBoardState::cancelRename() {
  renamingBundleID.set(std::nullopt);
  renameDraftText.set("");
}

}  // namespace pellora
