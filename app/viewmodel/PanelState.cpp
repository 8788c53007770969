/*
 * Derives the panel's item lists on each call from the merged list, by placement and filter. It
 * forwards the temporary expand to the visibility engine. The toast runs through a single
 * cancellable delayed task. Each list read costs a full pass over the items.
 */
#include "app/viewmodel/PanelState.h"

#include <iterator>

#include "core/base/UnicodeText.h"

namespace pellora {
namespace {

// Seconds a toast stays up before its delayed task clears it.
constexpr double kToastLifetime = 3.2;

bool contains(std::string_view text, std::string_view query) {
  return UnicodeText::localizedCaseInsensitiveContains(text, query);
}

}  // namespace

PanelState::PanelState(ChangeNotifier& notifier, const MergedItemList& itemList,
                       const AppSettings& settings, TopBarVisibilityEngine& visibilityEngine,
                       Scheduler& scheduler)
    : changes(notifier),
      itemList_(itemList),
      settings_(settings),
      visibilityEngine_(visibilityEngine),
      scheduler_(scheduler) {}

PanelState::~PanelState() {
  if (toastWorkItem_) {
    toastWorkItem_->cancel();
  }
}

bool PanelState::matchesSearch(const MenuBarAppItem& item) const {
  // The query is trimmed, so one made only of spaces matches every item; unlike the title and
  // names, the live text is searched only when present.
  const std::string query = UnicodeText::trimmed(searchText());
  if (query.empty()) {
    return true;
  }
  return contains(item.effectiveTitle(), query) || contains(item.displayName, query) ||
         contains(item.bundleIdentifier, query) ||
         (item.liveStatusText && contains(*item.liveStatusText, query));
}

bool PanelState::passesPanelFilter(const MenuBarAppItem& item) const {
  // A non-empty search overrides the inactive-apps setting, so a stopped application matching the
  // query shows even when inactive ones are hidden.
  if (!UnicodeText::trimmed(searchText()).empty()) {
    return matchesSearch(item);
  }
  // Without a search, running items always pass and inactive ones pass only when the setting shows
  // them.
  return !item.isInactive() || settings_.showInactiveApps();
}

std::vector<MenuBarAppItem> PanelState::panelItemsPlaced(ItemPlacement placement) const {
  return itemList_.thirdPartyWhere([this, placement](const MenuBarAppItem& item) {
    return item.placement == placement && passesPanelFilter(item);
  });
}

std::vector<MenuBarAppItem> PanelState::largeCardItems() const {
  return panelItemsPlaced(ItemPlacement::largeCard);
}

std::vector<MenuBarAppItem> PanelState::circleButtonItems() const {
  return panelItemsPlaced(ItemPlacement::circleButton);
}

std::vector<MenuBarAppItem> PanelState::allCompactVisibleItems() const {
  // Large cards come first, then circle buttons, each group in list order.
  auto all = largeCardItems();
  auto circles = circleButtonItems();
  all.insert(all.end(), std::make_move_iterator(circles.begin()),
             std::make_move_iterator(circles.end()));
  return all;
}

std::vector<MenuBarAppItem> PanelState::pinnedTopBarItems() const {
  return panelItemsPlaced(ItemPlacement::pinnedTopBar);
}

std::vector<MenuBarAppItem> PanelState::inactiveThirdPartyItems() const {
  return itemList_.thirdPartyWhere([](const MenuBarAppItem& item) {
    return item.isInactive() && item.placement != ItemPlacement::hidden;
  });
}

std::optional<std::string> PanelState::hoveredItemTitle() const {
  return itemList_.hoveredTitle(hoveredBundleID());
}

double PanelState::preferredPanelWidth() const {
  switch (settings_.densityMode()) {
    case PanelDensityMode::miniIcons:
      return 348;
    case PanelDensityMode::compact:
      return 368;
    case PanelDensityMode::standard:
      return 384;
  }
  // Reached only for a density value outside the three cases, which gets the narrowest width.
  return 348;
}

bool PanelState::isTemporarilyExpanded() const {
  return visibilityEngine_.isTemporarilyExpanded();
}

void PanelState::toggleTemporaryExpand() {
  visibilityEngine_.toggleTemporaryExpand();
  // The engine's state is no published property, so its change is announced by hand.
  changes.announce(ViewModelProperty::isTemporarilyExpanded);
}

void PanelState::showToast(const std::string& message) {
  if (toastWorkItem_) {
    // Cancelling keeps the old task from clearing the new text early: a toast at 0 s followed by
    // one at 2 s stays until 5.2 s, not 3.2 s.
    toastWorkItem_->cancel();
  }
  toastMessage.set(message);
  toastWorkItem_ = scheduler_.postAfter(
      kToastLifetime, weakOwner_.guard([this] { toastMessage.set(std::nullopt); }));
}

}  // namespace pellora
