#pragma once

#include <QColor>

#include "app/views/kit/ColorScheme.h"
#include "app/views/kit/SystemColor.h"

namespace pellora {

// The published light and dark values of the platform's named colours, the one place they live.
// `label`, `secondaryLabel` and `separator` are black or white with opacity, as on the platform.
class SystemColors {
 public:
  static QColor color(SystemColor name, ColorScheme scheme);
};

}  // namespace pellora
