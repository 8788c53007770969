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
  // Blurring is costly for tall surfaces (a board zone with hundreds of cards), so the shadows
  // of the last shapes are kept for repaints: up to `kCachedShadowBytes` of images (room for
  // every surface of a large board at once), the least recently painted given up first, the
  // last one painted always kept. Shapes that stopped being painted (a window resized step by
  // step) so never hold more than that.
  static void paintShadow(QPainter& painter, const QPainterPath& shape, const Shadow& shadow);
  static constexpr qsizetype kCachedShadowBytes = 16 * 1024 * 1024;
  static qsizetype cachedShadowBytes();
  // The same inner border drawn dashed (`dash` on, `dash` off).
  static void paintDashedBorder(QPainter& painter, const QPainterPath& shape, const QColor& colour,
                                qreal width, qreal dash);
};

}  // namespace pellora
