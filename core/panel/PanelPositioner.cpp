#include "core/panel/PanelPositioner.h"

#include <algorithm>
#include <cmath>

namespace pellora::PanelPositioner {
namespace {

// The card's extent along one axis: what was asked for, at least the minimum, at most what the
// visible frame holds inside its margins; the minimum when not even that fits.
double cardExtent(double visible, double margin, double wanted, double minimum) {
  const double available = visible - 2 * margin;
  if (available < minimum) {
    return minimum;
  }
  return std::min(available, std::max(wanted, minimum));
}

double clamp(double value, double low, double high) {
  return std::min(std::max(value, low), std::max(high, low));
}

double maxX(const Rect& rect) {
  return rect.x + rect.width;
}
double maxY(const Rect& rect) {
  return rect.y + rect.height;
}

}  // namespace

Rect frame(Size panelSize, std::optional<Rect> anchorRect, Rect screenVisibleFrame, double margin,
           double topGap, double outerShadowPadding) {
  const Rect& visible = screenVisibleFrame;
  const double padding = outerShadowPadding >= 0 ? outerShadowPadding : 0;
  const double width =
      cardExtent(visible.width, margin, panelSize.width - 2 * padding, kMinimumCardWidth);
  const double height =
      cardExtent(visible.height, margin, panelSize.height - 2 * padding, kMinimumCardHeight);

  double wantedX = maxX(visible) - width - margin;
  double top = maxY(visible) - topGap;
  if (anchorRect && anchorRect->width > 0) {
    wantedX = anchorRect->x + anchorRect->width / 2 - kAnchorFraction * width;
    top = std::min(maxY(visible) - topGap, anchorRect->y - topGap);
  }
  const double x = clamp(wantedX, visible.x + margin, maxX(visible) - width - margin);
  const double y = clamp(top - height, visible.y + margin, maxY(visible) - height - topGap);

  // std::round takes halves away from zero.
  const Rect card{std::round(x), std::round(y), std::round(width), std::round(height)};
  return {card.x - padding, card.y - padding, card.width + 2 * padding, card.height + 2 * padding};
}

}  // namespace pellora::PanelPositioner
