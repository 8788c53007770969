#pragma once

#include <QEasingCurve>
#include <QVariant>

#include <functional>
#include <optional>

#include "app/views/motion/Spring.h"

class QObject;
class QVariantAnimation;

namespace pellora {

// How a change animates: a spring, or an ease-out curve over a duration in seconds.
struct Transition {
  static Transition spring(double response, double dampingFraction) {
    return {Spring(response, dampingFraction), 0};
  }
  static Transition easeOut(double seconds) { return {std::nullopt, seconds}; }

  std::optional<Spring> springCurve;
  double easeOutSeconds = 0;
};

// Animations of the views. They run on the event loop and never hold back input. When switched
// off, and always on the offscreen platform (renders and tests), every change jumps to its end.
class Motion {
 public:
  static bool animationsEnabled();
  static void setAnimationsEnabled(bool enabled);
  // Lets animations run on the offscreen platform too: for tests that drive them on a virtual
  // clock of their own (an animation driver that advances when they say).
  static void setAnimatesOffscreen(bool animates);

  // Whether changes of `owner` animate, animations being on: not while it is a view that cannot
  // be seen (its window hidden), whose changes jump to their end, so that a hidden window's
  // view never wakes the program to draw nothing.
  static bool animatesOwner(const QObject* owner);

  // The platform's ease-out curve (cubic Bézier 0, 0, 0.58, 1).
  static QEasingCurve easeOutCurve();

  // Animates from `from` to `to`, calling `apply` with each value, the last one being `to`.
  // The animation belongs to `owner` and stops with it. Without animations, or for an owner that
  // cannot be seen, `apply(to)` is called at once and nothing is returned.
  static QVariantAnimation* animate(QObject* owner, const QVariant& from, const QVariant& to,
                                    const Transition& transition,
                                    std::function<void(const QVariant&)> apply);
};

}  // namespace pellora
