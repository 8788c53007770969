#pragma once

#include <QColor>

#include "app/views/kit/ColorScheme.h"

class QPainter;
class QPainterPath;

namespace pellora {

// The subtle glass surface behind panel controls and cards: the shape filled with a translucent
// tint and an inner border of 0.5, both stronger while hovered; emphasised surfaces are tinted
// with the accent colour, the others with white (dark) or black (light).
class GlassSubtleSurface {
 public:
  static constexpr qreal kBorderWidth = 0.5;

  static QColor fill(ColorScheme scheme, const QColor& accent, bool isHovered, bool isEmphasized);
  static QColor border(ColorScheme scheme, const QColor& accent, bool isHovered, bool isEmphasized);

  // Draws the surface for `shape`; the border stays inside the shape.
  static void paint(QPainter& painter, const QPainterPath& shape, ColorScheme scheme,
                    const QColor& accent, bool isHovered, bool isEmphasized);
  // The same in the current appearance.
  static void paint(QPainter& painter, const QPainterPath& shape, bool isHovered,
                    bool isEmphasized);
  // In the current appearance, part way into the hover: `hover` 0 is resting, 1 hovered, and
  // the colours between blend the two, for a surface whose hover animates.
  static void paint(QPainter& painter, const QPainterPath& shape, qreal hover, bool isEmphasized);
  // The same part way into the emphasis too (0 plain, 1 emphasised), for a surface whose
  // emphasis animates.
  static void paint(QPainter& painter, const QPainterPath& shape, qreal hover, qreal emphasis);
};

}  // namespace pellora
