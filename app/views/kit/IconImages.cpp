#include "app/views/kit/IconImages.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "app/views/kit/PaintTarget.h"

namespace pellora {
namespace {

void releaseIcon(void* holder) {
  delete static_cast<IconImage*>(holder);
}

// Enough for every tile of a full panel or board at one size.
constexpr std::size_t kScaledIcons = 256;
constexpr std::size_t kKeptImages = 256;

// The icon at exactly `pixels`; icons already at that size are used as they are.
QImage scaledTo(const QImage& icon, const QSize& pixels) {
  if (icon.size() == pixels) {
    return icon;
  }
  using Key = std::tuple<qint64, int, int>;
  static std::vector<std::pair<Key, QImage>> cache;
  const Key key{icon.cacheKey(), pixels.width(), pixels.height()};
  const auto found = std::find_if(cache.begin(), cache.end(),
                                  [&](const auto& entry) { return entry.first == key; });
  if (found != cache.end()) {
    return found->second;
  }
  if (cache.size() == kScaledIcons) {
    cache.erase(cache.begin());
  }
  cache.emplace_back(key, icon.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  return cache.back().second;
}

}  // namespace

void IconImages::draw(QPainter& painter, const QRectF& target, const QImage& icon) {
  if (icon.isNull() || target.isEmpty()) {
    return;
  }
  const QTransform& world = painter.worldTransform();
  const qreal scale = PaintTarget::pixelRatio(painter) *
                      std::sqrt(std::abs(world.m11() * world.m22() - world.m12() * world.m21()));
  const QSize pixels(std::max(1, static_cast<int>(std::lround(target.width() * scale))),
                     std::max(1, static_cast<int>(std::lround(target.height() * scale))));
  // Only shrinking needs the filter; an icon smaller than its place is drawn as it is.
  const QImage drawn = pixels.width() < icon.width() && pixels.height() < icon.height()
                           ? scaledTo(icon, pixels)
                           : icon;
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, drawn);
  painter.restore();
}

QImage IconImages::image(const IconImage& icon) {
  if (!icon || icon->width <= 0 || icon->height <= 0 ||
      icon->argbPremultiplied.size() !=
          static_cast<std::size_t>(icon->width) * static_cast<std::size_t>(icon->height)) {
    return {};
  }
  // Tiles are made anew on every change of the panel's items; the same image for the same icon
  // lets them find the icon already shrunk for their size. A kept image holds its icon, so no
  // other icon can take its address while the entry lasts.
  static std::vector<std::pair<const IconBitmap*, QImage>> made;
  const auto found = std::find_if(made.begin(), made.end(),
                                  [&](const auto& entry) { return entry.first == icon.get(); });
  if (found != made.end()) {
    return found->second;
  }
  if (made.size() == kKeptImages) {
    made.erase(made.begin());
  }
  const auto* pixels = reinterpret_cast<const uchar*>(icon->argbPremultiplied.data());
  made.emplace_back(icon.get(),
                    QImage(pixels, icon->width, icon->height, icon->width * 4,
                           QImage::Format_ARGB32_Premultiplied, releaseIcon, new IconImage(icon)));
  return made.back().second;
}

}  // namespace pellora
