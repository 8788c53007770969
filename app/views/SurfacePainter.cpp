/*
 * Paints filled shapes with inset borders, and their blurred shadows. A shadow is made by
 * DropShadow from a black copy of the shape. Shadows are kept in one list shared by every caller,
 * ordered from least to most recently painted. Each entry is keyed by the shape moved to the
 * origin, the colour, the radius and the device pixel ratio. The same shape painted at another
 * position therefore reuses its image. After each paint the list is trimmed from the front against
 * a byte budget.
 */
#include "app/views/SurfacePainter.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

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
  // A fully transparent fill is skipped instead of painted.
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

namespace {

// Equality compares the origin-based shape, so equal shapes at different positions share one
// entry.
struct ShadowKey {
  QPainterPath shape;
  QColor colour;
  qreal radius;
  qreal ratio;
  bool operator==(const ShadowKey& other) const {
    return shape == other.shape && colour == other.colour && radius == other.radius &&
           ratio == other.ratio;
  }
};

// Least recently painted first.
std::vector<std::pair<ShadowKey, QImage>>& shadowCache() {
  // Function-local static, shared by every painter; lookup is a linear search, so its cost grows
  // with the number of entries.
  static std::vector<std::pair<ShadowKey, QImage>> cache;
  return cache;
}

qsizetype bytesOf(const std::vector<std::pair<ShadowKey, QImage>>& cache) {
  qsizetype bytes = 0;
  for (const auto& entry : cache) {
    // Recounted on every call, so the total always matches the entries present.
    bytes += entry.second.sizeInBytes();
  }
  return bytes;
}

QImage blurredShadow(const ShadowKey& key, const QRectF& bounds) {
  // The extra pixel in each direction covers the rounding in toSize; bounds 100.4 by 50 at ratio 2
  // give 200.8 by 100, rounded to 201 by 100, so 202 by 101.
  QImage content((bounds.size() * key.ratio).toSize() + QSize(1, 1),
                 QImage::Format_ARGB32_Premultiplied);
  content.setDevicePixelRatio(key.ratio);
  content.fill(Qt::transparent);
  {
    // The painter lives in its own scope, so it ends before the image goes to DropShadow.
    QPainter inner(&content);
    inner.setRenderHint(QPainter::Antialiasing);
    // key.shape is already at the origin, matching the image's top left corner.
    inner.fillPath(key.shape, Qt::black);
  }
  return DropShadow::shadowOf(content, key.colour, key.radius);
}

}  // namespace

qsizetype SurfacePainter::cachedShadowBytes() {
  return bytesOf(shadowCache());
}

void SurfacePainter::paintShadow(QPainter& painter, const QPainterPath& shape,
                                 const Shadow& shadow) {
  // A transparent colour or a radius of zero or less paints nothing and leaves the cache as it is.
  if (shadow.colour.alpha() == 0 || shadow.radius <= 0) {
    return;
  }
  const QRectF bounds = shape.boundingRect();
  const qreal ratio = painter.device()->devicePixelRatioF();
  const ShadowKey key{shape.translated(-bounds.topLeft()), shadow.colour, shadow.radius, ratio};
  auto& cache = shadowCache();
  auto found = std::find_if(cache.begin(), cache.end(),
                            [&](const auto& entry) { return entry.first == key; });
  std::pair<ShadowKey, QImage> entry =
      found == cache.end() ? std::pair{key, blurredShadow(key, bounds)} : std::move(*found);
  if (found != cache.end()) {
    cache.erase(found);
  }
  cache.push_back(std::move(entry));
  // The size check keeps the entry just painted even when it alone exceeds the budget; a single 20
  // MiB image stays while every older entry is dropped.
  while (cache.size() > 1 && bytesOf(cache) > kCachedShadowBytes) {
    cache.erase(cache.begin());
  }
  // The DropShadow margin is rounded up to whole device pixels; at ratio 2 a margin of 10.3 gives
  // ceil(20.6) / 2 = 10.5, the amount the image is drawn up and left of the shape.
  const qreal pad = std::ceil(DropShadow::margin(shadow.radius) * ratio) / ratio;
  painter.drawImage(bounds.topLeft() + QPointF(-pad, shadow.offsetY - pad), cache.back().second);
}

void SurfacePainter::paintDashedBorder(QPainter& painter, const QPainterPath& shape,
                                       const QColor& colour, qreal width, qreal dash) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // Clipping to the shape keeps only the inner half of the doubled stroke, as in paint.
  painter.setClipPath(shape, Qt::IntersectClip);
  QPen pen(colour, 2 * width);
  // Dash lengths are in units of the pen width, which is doubled for the inner half.
  pen.setDashPattern({dash / (2 * width), dash / (2 * width)});
  painter.strokePath(shape, pen);
  painter.restore();
}

}  // namespace pellora
