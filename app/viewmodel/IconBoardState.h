#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/viewmodel/ChangeNotifier.h"
#include "app/viewmodel/EditFilter.h"
#include "app/viewmodel/KanbanZone.h"
#include "app/viewmodel/MergedItemList.h"
#include "core/layout/LayoutStore.h"
#include "core/model/MenuBarAppItem.h"

namespace pellora {

// The icon board of the settings window: its search and filters, the drag in progress and the
// rename, the board's three zones derived from the merged list, and every change of placement
// or order, each stored in the layout and followed by a rebuild of the list (and, when it can
// change the top bar, a synchronisation).
//
// Threading: main queue only.
class IconBoardState {
 public:
  // The references must outlive the board.
  IconBoardState(ChangeNotifier& notifier, MergedItemList& itemList, LayoutStore& layoutStore);
  IconBoardState(const IconBoardState&) = delete;
  IconBoardState& operator=(const IconBoardState&) = delete;

  // Where every published property announces itself; the rest of the view model's state shares it.
  ChangeNotifier& changes;

  Published<std::string> settingsSearchText{changes, ViewModelProperty::settingsSearchText};
  Published<EditFilter> editFilter{changes, ViewModelProperty::editFilter, EditFilter::all};
  Published<std::optional<std::string>> renamingBundleID{changes,
                                                         ViewModelProperty::renamingBundleID};
  Published<std::string> renameDraftText{changes, ViewModelProperty::renameDraftText};
  Published<std::optional<std::string>> draggingBundleID{changes,
                                                         ViewModelProperty::draggingBundleID};
  Published<std::optional<std::string>> targetedZoneID{changes, ViewModelProperty::targetedZoneID};
  Published<std::optional<std::string>> settingsHoveredCardID{
      changes, ViewModelProperty::settingsHoveredCardID};
  Published<bool> settingsOnlyRunning{changes, ViewModelProperty::settingsOnlyRunning, false};

  // --- the zones: third-party items in list order that pass the board's filter (running only
  // when asked; the board search over titles, names and identifiers, never live texts) ---
  std::vector<MenuBarAppItem> kanbanPinnedItems() const;
  std::vector<MenuBarAppItem> kanbanPanelItems() const;
  std::vector<MenuBarAppItem> kanbanHiddenItems() const;
  // Third-party items that pass the board search and fit `editFilter`, running or not.
  std::vector<MenuBarAppItem> filteredEditItems() const;
  // Third-party items that fit the filter; no search applies.
  int countForFilter(EditFilter filter) const;

  // --- placement and order ---
  // With `saveImmediately` false the move is only staged for the drag under way (see
  // `reorderInKanban`).
  void moveItemToZone(const std::string& bundleID, KanbanZone zone, bool saveImmediately = true);
  // A drag hovering over cards calls this with `saveImmediately` false: the zones reorder live
  // from a staged move that the layout and the merged list never see until
  // `finalizeKanbanDrop`, so nothing of a half-made move is written, whatever else saves the
  // layout meanwhile, and a cancelled drag leaves no trace.
  void reorderInKanban(const std::string& movingID, const std::optional<std::string>& before,
                       KanbanZone zone, bool saveImmediately);
  // Starts the drag of a card: marks it and forgets any move staged before.
  void beginKanbanDrag(const std::string& bundleID);
  // Ends the drag, stores the staged move and saves once.
  void finalizeKanbanDrop();
  // Ends the drag without a drop: the staged move is dropped and the zones show the list again.
  void cancelKanbanDrag();
  void toggleFeaturedCard(const MenuBarAppItem& item);
  void setPlacement(ItemPlacement placement, const std::string& bundleID);
  void moveItemToFront(const std::string& bundleID);
  // Swaps the item with its neighbour `delta` places away in `filteredEditItems`.
  void moveItem(const std::string& bundleID, int delta);

  // --- renaming ---
  void beginRenaming(const MenuBarAppItem& item);
  void commitRename(const std::string& bundleID);
  void cancelRename();

 private:
  ItemPlacement placementForZone(KanbanZone zone, const std::string& bundleID) const;
  bool passesBoardSearch(const MenuBarAppItem& item) const;
  std::vector<MenuBarAppItem> zoneItems(bool (*inZone)(ItemPlacement)) const;
  // The third-party items in list order, with the staged move applied.
  std::vector<MenuBarAppItem> boardItems() const;
  void stageMove(const std::string& bundleID, KanbanZone zone,
                 std::optional<std::optional<std::string>> before);

  // A move made by the drag under way, shown on the board only.
  struct StagedMove {
    std::string bundleID;
    ItemPlacement placement;
    // Set once the drag reordered: the bundle it goes in front of, none for the end.
    std::optional<std::optional<std::string>> before;
  };
  std::optional<StagedMove> stagedMove_;

  MergedItemList& itemList_;
  LayoutStore& layoutStore_;
};

}  // namespace pellora
