/*
 * Draws the blurred shadow of a rounded card, keeping the blurred image between paints and
 * remaking it only when the card size, colour scheme or device pixel ratio differs from what it
 * was made for.
 */
#include "app/views/panel/PanelCardShadow.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "app/views/kit/DropShadow.h"

namespace pellora {

void PanelCardShadow::paint(QPainter& painter, const QRectF& card, qreal cornerRadius,
                            ColorScheme scheme, qreal devicePixelRatio) {
  // A null image means nothing has been made yet, so the first paint always builds one.
  if (image_.isNull() || size_ != card.size() || scheme_ != scheme || ratio_ != devicePixelRatio) {
    QImage shape((card.size() * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    shape.setDevicePixelRatio(devicePixelRatio);
    shape.fill(Qt::transparent);
    QPainter shapePainter(&shape);
    shapePainter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(QPointF(0, 0), card.size()), cornerRadius, cornerRadius);
    shapePainter.fillPath(outline, Qt::black);
    shapePainter.end();
    QColor colour(Qt::black);
    colour.setAlphaF(
        static_cast<float>(scheme == ColorScheme::dark ? kDarkOpacity : kLightOpacity));
    image_ = DropShadow::shadowOf(shape, colour, kRadius);
    size_ = card.size();
    scheme_ = scheme;
    ratio_ = devicePixelRatio;
  }
  // Rounds the blur margin up to whole device pixels, e.g. a margin of 21 at ratio 1.5 gives 32
  // pixels, 21.33 points; the image is moved up and left by it and down by kOffsetY.
  const qreal pad = std::ceil(DropShadow::margin(kRadius) * devicePixelRatio) / devicePixelRatio;
  painter.drawImage(card.topLeft() + QPointF(0, kOffsetY) - QPointF(pad, pad), image_);
}

}  // namespace pellora
