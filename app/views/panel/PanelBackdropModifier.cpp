#include "app/views/panel/PanelBackdropModifier.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace pellora {
namespace {

constexpr qreal kDarkWhiteLevel = 0.16;
constexpr qreal kLightWhiteLevel = 0.988;
constexpr qreal kDarkBorderOpacity = 0.16;
constexpr qreal kLightBorderOpacity = 0.09;
// Enough to read as glass over a desktop while keeping text legible on any wallpaper.
constexpr qreal kLiveGlassOpacity = 0.94;

}  // namespace

QColor PanelBackdropModifier::fill(ColorScheme scheme, bool useOffscreenSurface) {
  const float level =
      static_cast<float>(scheme == ColorScheme::dark ? kDarkWhiteLevel : kLightWhiteLevel);
  QColor grey = QColor::fromRgbF(level, level, level, 1.0f);
  if (!useOffscreenSurface) {
    grey.setAlphaF(static_cast<float>(kLiveGlassOpacity));
  }
  return grey;
}

QColor PanelBackdropModifier::border(ColorScheme scheme) {
  QColor colour = scheme == ColorScheme::dark ? QColor(Qt::white) : QColor(Qt::black);
  colour.setAlphaF(
      static_cast<float>(scheme == ColorScheme::dark ? kDarkBorderOpacity : kLightBorderOpacity));
  return colour;
}

void PanelBackdropModifier::paint(QPainter& painter, const QPainterPath& shape, ColorScheme scheme,
                                  bool useOffscreenSurface) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(shape, fill(scheme, useOffscreenSurface));
  // A stroke centred on the outline, clipped to the shape, leaves its inner half: drawn twice
  // as wide, the visible part is the border's width.
  painter.setClipPath(shape, Qt::IntersectClip);
  painter.strokePath(shape, QPen(border(scheme), kBorderWidth * 2));
  painter.restore();
}

}  // namespace pellora
