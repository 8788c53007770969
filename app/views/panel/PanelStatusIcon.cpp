/*
 * Renders a status icon key into a transparent square image at the device pixel ratio, at least
 * one pixel per side. For example, 14 points at ratio 1.25 give ceil(17.5) = 18 pixels, while the
 * art is drawn in points.
 */
#include "app/views/panel/PanelStatusIcon.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "app/views/kit/StatusIconArt.h"

namespace pellora {

QImage PanelStatusIcon::image(const std::string& key, qreal side, const QColor& colour,
                              qreal devicePixelRatio) {
  const int pixels = std::max(1, static_cast<int>(std::ceil(side * devicePixelRatio)));
  QImage result(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  result.setDevicePixelRatio(devicePixelRatio);
  result.fill(Qt::transparent);
  QPainter painter(&result);
  StatusIconArt::paint(painter, QRectF(0, 0, side, side), key, colour);
  return result;
}

}  // namespace pellora
