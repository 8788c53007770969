#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/viewmodel/AppSettings.h"
#include "app/viewmodel/ChangeNotifier.h"
#include "app/viewmodel/MergedItemList.h"
#include "core/model/MenuBarAppItem.h"
#include "core/runtime/Scheduler.h"
#include "core/runtime/WeakOwner.h"
#include "core/visibility/TopBarVisibilityEngine.h"

namespace pellora {

// What the floating panel shows and the state only it changes: its search, what the pointer is
// over, its width by density, the inactive drawer, the top bar's temporary expand and the short
// toast; the panel's lists of items derive from the merged list on every read.
//
// Threading: main queue only; the toast's removal does nothing once the state is gone.
class PanelState {
 public:
  // Reads the items and the panel's settings (inactive applications, density); every reference
  // must outlive the state.
  PanelState(ChangeNotifier& notifier, const MergedItemList& itemList, const AppSettings& settings,
             TopBarVisibilityEngine& visibilityEngine, Scheduler& scheduler);
  ~PanelState();
  PanelState(const PanelState&) = delete;
  PanelState& operator=(const PanelState&) = delete;

  // Where every published property announces itself; the rest of the view model's state shares it.
  ChangeNotifier& changes;

  Published<bool> isEditing{changes, ViewModelProperty::isEditing, false};
  Published<std::string> searchText{changes, ViewModelProperty::searchText};
  Published<bool> isSearchVisible{changes, ViewModelProperty::isSearchVisible, false};
  Published<bool> showInactiveDrawer{changes, ViewModelProperty::showInactiveDrawer, false};
  Published<bool> isPanelPresented{changes, ViewModelProperty::isPanelPresented, false};
  Published<std::optional<std::string>> toastMessage{changes, ViewModelProperty::toastMessage};
  Published<std::optional<std::string>> hoveredBundleID{changes,
                                                        ViewModelProperty::hoveredBundleID};
  Published<std::optional<std::string>> hoveredControlID{changes,
                                                         ViewModelProperty::hoveredControlID};

  // --- the panel's lists: third-party items in list order that pass the panel's filter (the
  // search when there is one, else running or inactive applications shown) ---
  bool matchesSearch(const MenuBarAppItem& item) const;
  std::vector<MenuBarAppItem> largeCardItems() const;
  std::vector<MenuBarAppItem> circleButtonItems() const;
  std::vector<MenuBarAppItem> allCompactVisibleItems() const;
  std::vector<MenuBarAppItem> pinnedTopBarItems() const;
  // Stopped third-party items that are not hidden, whatever the search and the setting.
  std::vector<MenuBarAppItem> inactiveThirdPartyItems() const;

  std::optional<std::string> hoveredItemTitle() const;
  double preferredPanelWidth() const;
  bool isTemporarilyExpanded() const;
  // Toggles the engine's temporary expand and announces `ViewModelProperty::isTemporarilyExpanded`.
  void toggleTemporaryExpand();
  // Shows the text for 3.2 seconds; a newer toast replaces it and restarts the time.
  void showToast(const std::string& message);

 private:
  bool passesPanelFilter(const MenuBarAppItem& item) const;
  std::vector<MenuBarAppItem> panelItemsPlaced(ItemPlacement placement) const;

  const MergedItemList& itemList_;
  const AppSettings& settings_;
  TopBarVisibilityEngine& visibilityEngine_;
  Scheduler& scheduler_;
  std::shared_ptr<TaskHandle> toastWorkItem_;
  WeakOwner weakOwner_;
};

}  // namespace pellora
