#include "app/viewmodel/ControlCenterViewModel.h"
#include "app/views/board/KanbanCardDropDelegate.h"
#include "app/views/board/KanbanZoneDropDelegate.h"

namespace pellora {

void KanbanCardDropDelegate::dropEntered() const {
  viewModel.targetedZoneID.set(std::string(rawValue(targetZone)));
  const auto dragged = viewModel.draggingBundleID();
  if (dragged && *dragged != targetItem.bundleIdentifier) {
    viewModel.reorderInKanban(*dragged, targetItem.bundleIdentifier, targetZone, false);
  }
}

bool KanbanCardDropDelegate::performDrop() const {
  viewModel.finalizeKanbanDrop();
  return true;
}

void KanbanZoneDropDelegate::dropEntered() const {
  viewModel.targetedZoneID.set(std::string(rawValue(zone)));
}

void KanbanZoneDropDelegate::dropExited() const {
  if (viewModel.targetedZoneID() == std::optional<std::string>(rawValue(zone))) {
    viewModel.targetedZoneID.set(std::nullopt);
  }
}

bool KanbanZoneDropDelegate::performDrop() const {
  if (const auto dragged = viewModel.draggingBundleID()) {
    viewModel.moveItemToZone(*dragged, zone, false);
  }
  viewModel.finalizeKanbanDrop();
  return true;
}

}  // namespace pellora
