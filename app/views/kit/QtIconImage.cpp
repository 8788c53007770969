/*
 * Copies an icon's premultiplied ARGB pixels into a new image that Qt owns. It returns a null
 * image when the icon is missing, has no area, or holds a pixel count other than width times
 * height.
 */
#include "app/views/kit/QtIconImage.h"

#include <cstring>

namespace pellora {

QImage QtIconImage::from(const IconImage& icon) {
  if (!icon || icon->width <= 0 || icon->height <= 0 ||
      icon->argbPremultiplied.size() !=
          static_cast<std::size_t>(icon->width) * static_cast<std::size_t>(icon->height)) {
    return {};
  }
  QImage image(icon->width, icon->height, QImage::Format_ARGB32_Premultiplied);
  for (int row = 0; row < icon->height; ++row) {
    std::memcpy(image.scanLine(row), icon->argbPremultiplied.data() + row * icon->width,
                static_cast<std::size_t>(icon->width) * sizeof(std::uint32_t));
  }
  return image;
}

}  // namespace pellora
