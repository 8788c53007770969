#pragma once

#include <QColor>

#include "app/views/kit/ColorScheme.h"

class QPainter;
class QPainterPath;

namespace pellora {

// The panel card's backdrop. Off screen it is an opaque grey with a faint inner border. Live,
// a window here gets no blur of what lies behind it, so the glass is a translucent fill close
// to the off-screen grey with the same border.
class PanelBackdropModifier {
 public:
  static QColor fill(ColorScheme scheme, bool useOffscreenSurface);
  static QColor border(ColorScheme scheme);
  static constexpr qreal kBorderWidth = 0.8;

  static void paint(QPainter& painter, const QPainterPath& shape, ColorScheme scheme,
                    bool useOffscreenSurface);
};

}  // namespace pellora
