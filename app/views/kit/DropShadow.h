#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>

class QPainter;

namespace pellora {

// A shadow cast by drawn content: the content's alpha, blurred by `radius` (logical points) and
// moved by `offset`, filled with `colour`.
class DropShadow {
 public:
  // The blurred shadow image of `content` (any device pixel ratio; the result keeps it), grown
  // by the blur on every side; `margin()` tells by how much in logical points.
  static QImage shadowOf(const QImage& content, const QColor& colour, qreal radius);
  static qreal margin(qreal radius);

  // Draws the shadow of `content`, whose top-left corner is at `topLeft`, then nothing else.
  static void paint(QPainter& painter, const QImage& content, QPointF topLeft, const QColor& colour,
                    qreal radius, QPointF offset);
};

}  // namespace pellora
