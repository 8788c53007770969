#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace pellora {

// The rounded surfaces of the settings window: a fill, an inner border that stays inside the
// shape, and an optional soft shadow below.
class SurfacePainter {
 public:
  struct Shadow {
    QColor colour;
    qreal radius = 0;
    qreal offsetY = 0;
  };

  static QPainterPath roundedRect(const QRectF& rect, qreal radius);
  // `borderWidth` 0 draws no border; a transparent fill draws no fill.
  static void paint(QPainter& painter, const QPainterPath& shape, const QColor& fill,
                    const QColor& border, qreal borderWidth);
  static void paintShadow(QPainter& painter, const QPainterPath& shape, const Shadow& shadow);
  // The same inner border drawn dashed (`dash` on, `dash` off).
  static void paintDashedBorder(QPainter& painter, const QPainterPath& shape, const QColor& colour,
                                qreal width, qreal dash);
};

}  // namespace pellora
