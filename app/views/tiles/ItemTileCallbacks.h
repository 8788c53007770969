#pragma once

#include <functional>

#include "core/model/ItemPlacement.h"

namespace pellora {

// The seven callbacks every item tile and its context menu share. What each one does is decided
// by the view that shows the tile; an unset callback does nothing.
struct ItemTileCallbacks {
  std::function<void(bool)> onHoverChanged;  // true on enter, false on leave
  std::function<void()> onPrimaryTap;
  std::function<void()> onSecondaryTap;
  std::function<void()> onOpenMainWindow;
  std::function<void(ItemPlacement)> onChangePlacement;
  std::function<void()> onMoveToFront;
  std::function<void()> onTerminate;
};

}  // namespace pellora
