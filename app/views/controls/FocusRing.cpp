/*
 * Strokes a rounded rectangle in translucent accent colour just inside the given bounds, capping
 * the corner radius at half the ring's height.
 */
#include "app/views/controls/FocusRing.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

#include "app/views/kit/Appearance.h"

namespace pellora {

void FocusRing::paint(QPainter& painter, const QRectF& bounds, qreal radius) {
  const qreal inset = kWidth / 2;
  const QRectF ring = bounds.adjusted(inset, inset, -inset, -inset);
  // The stroke runs on a line inset by half its width, so its corner radius is reduced by the same
  // amount; with kRound on a 25-pixel-high bounds the ring is 23 high and the corner is 11.5 − 1 =
  // 10.5.
  const qreal corner = std::max<qreal>(0, std::min(radius, ring.height() / 2) - inset);
  // save and restore keep the caller's pen, brush and render hints unchanged.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Appearance::withOpacity(Appearance::accentColor(), kOpacity), kWidth));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(ring, corner, corner);
  painter.restore();
}

}  // namespace pellora
