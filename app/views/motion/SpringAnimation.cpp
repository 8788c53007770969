/*
 * Maps elapsed time through the spring, then lets Qt interpolate between the start and end values
 * at that progress, including past the end value while the spring overshoots.
 */
#include "app/views/motion/SpringAnimation.h"

#include <cmath>

namespace pellora {

SpringAnimation::SpringAnimation(Spring spring, QObject* parent)
    : QVariantAnimation(parent), spring_(spring) {
  setDuration(static_cast<int>(std::ceil(spring_.settlingDuration() * 1000)));
  setEasingCurve(QEasingCurve::Linear);
}

QVariant SpringAnimation::interpolated(const QVariant& from, const QVariant& to,
                                       qreal progress) const {
  // Linear easing makes `progress` the elapsed fraction of the duration.
  const double seconds = progress * duration() / 1000.0;
  // The value snaps to exactly 1 at the end, because at that point the spring is only within
  // tolerance of 1.
  const double position = progress >= 1 ? 1.0 : spring_.value(seconds);
  return QVariantAnimation::interpolated(from, to, position);
}

}  // namespace pellora
