#pragma once

#include "app/viewmodel/KanbanZone.h"
#include "core/model/MenuBarAppItem.h"

namespace pellora {

class IconBoardState;

// What a drag does over a card of the board: entering marks the card's zone as the target and
// moves the dragged card in front of this one at once (without saving); a drop ends the drag,
// which saves the finished order once.
struct KanbanCardDropDelegate {
  MenuBarAppItem targetItem;
  KanbanZone targetZone;
  IconBoardState& board;

  void dropEntered() const;
  bool performDrop() const;
};

}  // namespace pellora
