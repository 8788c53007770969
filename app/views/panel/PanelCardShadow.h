#pragma once

#include <QImage>
#include <QRectF>

#include "app/views/kit/Appearance.h"

class QPainter;

namespace pellora {

// The soft shadow the live panel casts into its transparent margin. Blurring is costly, so the
// shadow is made once per card size and appearance and reused by every paint.
class PanelCardShadow {
 public:
  static constexpr qreal kRadius = 14;
  static constexpr qreal kOffsetY = 6;
  static constexpr qreal kLightOpacity = 0.2;
  static constexpr qreal kDarkOpacity = 0.45;

  // Draws the shadow of the rounded card at `card` (in the painter's coordinates).
  void paint(QPainter& painter, const QRectF& card, qreal cornerRadius, ColorScheme scheme,
             qreal devicePixelRatio);

 private:
  QImage image_;
  QSizeF size_;
  ColorScheme scheme_ = ColorScheme::light;
  qreal ratio_ = 0;
};

}  // namespace pellora
