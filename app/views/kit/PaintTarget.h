#pragma once

#include <QPainter>

namespace pellora {

// What a painter really draws on. Inside `QWidget::render` the painter's device is the widget,
// whose ratio is its screen's, while the pixels land in the image given to `render` (2 for the
// export and the tests); an image drawn ahead at the widget's ratio would only be doubled there.
class PaintTarget {
 public:
  // Device pixels per point of the surface the painter's pixels land in.
  static qreal pixelRatio(const QPainter& painter);
};

}  // namespace pellora
