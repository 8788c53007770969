#pragma once

#include "app/viewmodel/KanbanZone.h"

namespace pellora {

class IconBoardState;

// What a drag does over the free area of a zone of the board: it marks the zone as the target
// while over it; a drop moves the dragged card to the end of the zone (when a card is being
// dragged at all) and ends the drag, which saves once.
struct KanbanZoneDropDelegate {
  KanbanZone zone;
  IconBoardState& board;

  void dropEntered() const;
  void dropExited() const;
  bool performDrop() const;
};

}  // namespace pellora
