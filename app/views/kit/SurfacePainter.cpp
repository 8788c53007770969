#include "app/views/kit/SurfacePainter.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "app/views/kit/DropShadow.h"
#include "app/views/kit/PaintTarget.h"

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
  const qreal ratio = PaintTarget::pixelRatio(painter);
  // Blurring is costly for tall surfaces (a board zone with hundreds of cards), and the same
  // shapes are painted again on every repaint: the last shadows are kept.
  struct Key {
    QPainterPath shape;
    QColor colour;
    qreal radius;
    qreal ratio;
    bool operator==(const Key& other) const {
      return shape == other.shape && colour == other.colour && radius == other.radius &&
             ratio == other.ratio;
    }
  };
  static std::vector<std::pair<Key, QImage>> cache;
  constexpr std::size_t kCachedShadows = 16;
  const Key key{shape.translated(-bounds.topLeft()), shadow.colour, shadow.radius, ratio};
  auto found = std::find_if(cache.begin(), cache.end(),
                            [&](const auto& entry) { return entry.first == key; });
  if (found == cache.end()) {
    QImage content((bounds.size() * ratio).toSize() + QSize(1, 1),
                   QImage::Format_ARGB32_Premultiplied);
    content.setDevicePixelRatio(ratio);
    content.fill(Qt::transparent);
    {
      QPainter inner(&content);
      inner.setRenderHint(QPainter::Antialiasing);
      inner.fillPath(key.shape, Qt::black);
    }
    if (cache.size() == kCachedShadows) {
      cache.erase(cache.begin());
    }
    cache.emplace_back(key, DropShadow::shadowOf(content, shadow.colour, shadow.radius));
    found = cache.end() - 1;
  }
  const qreal pad = std::ceil(DropShadow::margin(shadow.radius) * ratio) / ratio;
  painter.drawImage(bounds.topLeft() + QPointF(-pad, shadow.offsetY - pad), found->second);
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
