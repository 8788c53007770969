#pragma once

#include <QImage>
#include <QRectF>

class QPainter;

#include "core/base/IconBitmap.h"

namespace pellora {

// Application icons of the icon cache as Qt images.
class IconImages {
 public:
  // An image over the icon's own pixels, sharing them without a copy: it keeps `icon` alive for
  // as long as it (or a copy of it) exists. A null image for a missing or malformed icon. The
  // images of the last icons asked for are kept (and their icons with them): the same icon gives
  // the same image, so what is drawn from it is found again.
  static QImage image(const IconImage& icon);

  // Draws `icon` into `target`, shrunk ahead with an area-averaging filter to the pixels the
  // target covers on the painter's real surface: plain bilinear filtering drops detail and
  // aliases edges when a large icon is drawn small. The last results are kept.
  static void draw(QPainter& painter, const QRectF& target, const QImage& icon);
};

}  // namespace pellora
