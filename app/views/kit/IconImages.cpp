#include "app/views/kit/IconImages.h"

namespace pellora {
namespace {

void releaseIcon(void* holder) {
  delete static_cast<IconImage*>(holder);
}

}  // namespace

QImage IconImages::image(const IconImage& icon) {
  if (!icon || icon->width <= 0 || icon->height <= 0 ||
      icon->argbPremultiplied.size() !=
          static_cast<std::size_t>(icon->width) * static_cast<std::size_t>(icon->height)) {
    return {};
  }
  const auto* pixels = reinterpret_cast<const uchar*>(icon->argbPremultiplied.data());
  return QImage(pixels, icon->width, icon->height, icon->width * 4,
                QImage::Format_ARGB32_Premultiplied, releaseIcon, new IconImage(icon));
}

}  // namespace pellora
