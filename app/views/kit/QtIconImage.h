#pragma once

#include <QImage>

#include "core/base/IconBitmap.h"

namespace pellora {

// The toolkit image of an application icon from the icon cache.
class QtIconImage {
 public:
  // Shares nothing with `icon`; a null image for a missing or malformed icon.
  static QImage from(const IconImage& icon);
};

}  // namespace pellora
