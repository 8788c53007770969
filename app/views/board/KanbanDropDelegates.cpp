/*
 * Implements the card and zone drop delegates over the shared board state. Entering sets
 * targetedZoneID, entering a card also reorders live without saving, and every drop ends through
 * finalizeKanbanDrop.
 */
#include "app/viewmodel/IconBoardState.h"
#include "app/views/board/KanbanCardDropDelegate.h"
#include "app/views/board/KanbanZoneDropDelegate.h"

namespace pellora {

void KanbanCardDropDelegate::dropEntered() const {
  board.targetedZoneID.set(std::string(rawValue(targetZone)));
  const auto dragged = board.draggingBundleID();
  if (dragged && *dragged != targetItem.bundleIdentifier) {
    board.reorderInKanban(*dragged, targetItem.bundleIdentifier, targetZone, false);
  }
}

bool KanbanCardDropDelegate::performDrop() const {
  board.finalizeKanbanDrop();
  return true;
}

void KanbanZoneDropDelegate::dropEntered() const {
  board.targetedZoneID.set(std::string(rawValue(zone)));
}

void KanbanZoneDropDelegate::dropExited() const {
  // Clears only while this zone is still the target, so an exit that arrives after another zone
  // has set the target leaves that zone marked.
  if (board.targetedZoneID() == std::optional<std::string>(rawValue(zone))) {
    board.targetedZoneID.set(std::nullopt);
  }
}

bool KanbanZoneDropDelegate::performDrop() const {
  if (const auto dragged = board.draggingBundleID()) {
    board.moveItemToZone(*dragged, zone, false);
  }
  board.finalizeKanbanDrop();
  return true;
}

}  // namespace pellora
