#pragma once

#include <QImage>

#include "core/base/IconBitmap.h"

namespace pellora {

// Application icons of the icon cache as Qt images.
class IconImages {
 public:
  // An image over the icon's own pixels, sharing them without a copy: it keeps `icon` alive for
  // as long as it (or a copy of it) exists. A null image for a missing or malformed icon.
  static QImage image(const IconImage& icon);
};

}  // namespace pellora
