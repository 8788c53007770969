#include "app/views/SurfacePainter.h"

#include <QImage>
#include <QPainter>

#include "app/views/DropShadow.h"

namespace pellora {

QPainterPath SurfacePainter::roundedRect(const QRectF& rect, qreal radius) {
  QPainterPath path;
  path.addRoundedRect(rect, radius, radius);
  return path;
}

void SurfacePainter::paint(QPainter& painter, const QPainterPath& shape, const QColor& fill,
                           const QColor& border, qreal borderWidth) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  if (fill.alpha() > 0) {
    painter.fillPath(shape, fill);
  }
  if (borderWidth > 0 && border.alpha() > 0) {
    // A stroke twice as wide, clipped to the shape, leaves exactly the inner half.
    painter.setClipPath(shape, Qt::IntersectClip);
    painter.strokePath(shape, QPen(border, 2 * borderWidth));
  }
  painter.restore();
}

void SurfacePainter::paintShadow(QPainter& painter, const QPainterPath& shape,
                                 const Shadow& shadow) {
  if (shadow.colour.alpha() == 0 || shadow.radius <= 0) {
    return;
  }
  const QRectF bounds = shape.boundingRect();
  const qreal ratio = painter.device()->devicePixelRatioF();
  QImage content((bounds.size() * ratio).toSize() + QSize(1, 1),
                 QImage::Format_ARGB32_Premultiplied);
  content.setDevicePixelRatio(ratio);
  content.fill(Qt::transparent);
  {
    QPainter inner(&content);
    inner.setRenderHint(QPainter::Antialiasing);
    inner.translate(-bounds.topLeft());
    inner.fillPath(shape, Qt::black);
  }
  DropShadow::paint(painter, content, bounds.topLeft(), shadow.colour, shadow.radius,
                    QPointF(0, shadow.offsetY));
}

void SurfacePainter::paintDashedBorder(QPainter& painter, const QPainterPath& shape,
                                       const QColor& colour, qreal width, qreal dash) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setClipPath(shape, Qt::IntersectClip);
  QPen pen(colour, 2 * width);
  // Dash lengths are in units of the pen width, which is doubled for the inner half.
  pen.setDashPattern({dash / (2 * width), dash / (2 * width)});
  painter.strokePath(shape, pen);
  painter.restore();
}

}  // namespace pellora
