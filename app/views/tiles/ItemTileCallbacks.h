#pragma once

#include <functional>

#include "core/model/ItemPlacement.h"
#include "core/ports/ScrollOrientation.h"

namespace pellora {

// The callbacks every item tile and its context menu share. What each one does is decided by the
// view that shows the tile; an unset callback does nothing. A tile without `onMiddleTap` leaves a
// middle press to its parent, and one without `onScroll` the wheel (so the panel scrolls).
struct ItemTileCallbacks {
  std::function<void(bool)> onHoverChanged;  // true on enter, false on leave
  std::function<void()> onPrimaryTap;
  std::function<void()> onSecondaryTap;
  std::function<void()> onMiddleTap;
  // The wheel's turn in eighths of a degree (120 a notch), one call per orientation it moved in.
  std::function<void(int, ScrollOrientation)> onScroll;
  std::function<void()> onOpenMainWindow;
  std::function<void(ItemPlacement)> onChangePlacement;
  std::function<void()> onMoveToFront;
  std::function<void()> onTerminate;
};

}  // namespace pellora
