#pragma once

#include <optional>

#include "core/base/Rect.h"
#include "core/base/Size.h"

namespace pellora {

// Where the floating panel goes: under the status item (or at the top right of the screen when
// there is none), clamped into the screen's visible frame. Geometry is in the platform's screen
// coordinates: origin at the bottom left, y growing upwards.
namespace PanelPositioner {

inline constexpr double kDefaultMargin = 10;
inline constexpr double kDefaultTopGap = 6;
// The card never gets smaller than this, even on a screen that cannot hold it.
inline constexpr double kMinimumCardWidth = 240;
inline constexpr double kMinimumCardHeight = 120;
// The status item sits at this fraction of the card's width from its left edge.
inline constexpr double kAnchorFraction = 0.72;

// The window frame for a window of `panelSize` whose visible card is inset by
// `outerShadowPadding` on every side (a negative padding counts as none). The card's origin and
// size are whole points.
Rect frame(Size panelSize, std::optional<Rect> anchorRect, Rect screenVisibleFrame,
           double margin = kDefaultMargin, double topGap = kDefaultTopGap,
           double outerShadowPadding = 0);

}  // namespace PanelPositioner
}  // namespace pellora
