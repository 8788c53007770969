#include "app/views/SurfacePainter.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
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

struct KeptShadow {
  ShadowKey key;
  QImage image;
  std::uint64_t lastPaint = 0;
};

// Least recently painted first.
std::vector<KeptShadow>& shadowCache() {
  static std::vector<KeptShadow> cache;
  return cache;
}

// Shadows painted so far; tells how recently a kept one was painted.
std::uint64_t& shadowPaints() {
  static std::uint64_t paints = 0;
  return paints;
}

qsizetype bytesOf(const std::vector<KeptShadow>& cache) {
  qsizetype bytes = 0;
  for (const auto& kept : cache) {
    bytes += kept.image.sizeInBytes();
  }
  return bytes;
}

// Before a new shadow of `incoming` bytes is kept: those of shapes no longer painted go, then the
// oldest while the images would pass their budget.
void makeRoomForNewShadow(std::vector<KeptShadow>& cache, std::uint64_t paints,
                          qsizetype incoming) {
  std::erase_if(cache, [&](const KeptShadow& kept) {
    return kept.lastPaint + SurfacePainter::kShadowPaintsKept < paints;
  });
  while (!cache.empty() && bytesOf(cache) + incoming > SurfacePainter::kCachedShadowBytes) {
    cache.erase(cache.begin());
  }
}

QImage blurredShadow(const ShadowKey& key, const QRectF& bounds) {
  QImage content((bounds.size() * key.ratio).toSize() + QSize(1, 1),
                 QImage::Format_ARGB32_Premultiplied);
  content.setDevicePixelRatio(key.ratio);
  content.fill(Qt::transparent);
  {
    QPainter inner(&content);
    inner.setRenderHint(QPainter::Antialiasing);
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
  if (shadow.colour.alpha() == 0 || shadow.radius <= 0) {
    return;
  }
  const QRectF bounds = shape.boundingRect();
  const qreal ratio = painter.device()->devicePixelRatioF();
  const ShadowKey key{shape.translated(-bounds.topLeft()), shadow.colour, shadow.radius, ratio};
  auto& cache = shadowCache();
  const std::uint64_t paint = ++shadowPaints();
  auto found = std::find_if(cache.begin(), cache.end(),
                            [&](const KeptShadow& kept) { return kept.key == key; });
  KeptShadow kept;
  if (found != cache.end()) {
    kept = std::move(*found);
    cache.erase(found);
  } else {
    kept = {key, blurredShadow(key, bounds)};
    makeRoomForNewShadow(cache, paint, kept.image.sizeInBytes());
  }
  kept.lastPaint = paint;
  cache.push_back(std::move(kept));
  const qreal pad = std::ceil(DropShadow::margin(shadow.radius) * ratio) / ratio;
  painter.drawImage(bounds.topLeft() + QPointF(-pad, shadow.offsetY - pad), cache.back().image);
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
