#pragma once

#include <QRectF>

class QPainter;

namespace pellora {

// The ring a settings control draws while it has the keyboard focus. Such controls take the
// focus from Tab only, never from a click, so the ring shows exactly where the keys act.
class FocusRing final {
 public:
  static constexpr qreal kWidth = 2;
  static constexpr qreal kOpacity = 0.7;
  // Corners for a circle or capsule: the radius is never more than half the ring's height.
  static constexpr qreal kRound = 1e6;

  // Just inside `bounds`, with corners of `radius`.
  static void paint(QPainter& painter, const QRectF& bounds, qreal radius);
};

}  // namespace pellora
