/*
 * Holds the global animation switches and builds animations that pass each value to a callback.
 * animate checks animationsEnabled and animatesOwner first; if either says no, the callback gets
 * the end value at once, so callers need no separate path for the case without an animation.
 */
#include "app/views/motion/Motion.h"

#include <QGuiApplication>
#include <QPointF>
#include <QWidget>

#include <cmath>
#include <utility>

#include "app/views/motion/SpringAnimation.h"

namespace pellora {
namespace {

bool& enabledSwitch() {
  static bool enabled = true;
  return enabled;
}

bool& offscreenSwitch() {
  static bool animates = false;
  return animates;
}

bool onOffscreenPlatform() {
  return qGuiApp && QGuiApplication::platformName() == QStringLiteral("offscreen");
}

}  // namespace

bool Motion::animationsEnabled() {
  return enabledSwitch() && (offscreenSwitch() || !onOffscreenPlatform());
}

void Motion::setAnimatesOffscreen(bool animates) {
  offscreenSwitch() = animates;
}

void Motion::setAnimationsEnabled(bool enabled) {
  enabledSwitch() = enabled;
}

bool Motion::animatesOwner(const QObject* owner) {
  if (!owner) {
    return false;
  }
  // Owners that are not widgets always animate. A widget counts only while it and every one of its
  // ancestors are shown.
  return !owner->isWidgetType() || static_cast<const QWidget*>(owner)->isVisible();
}

QEasingCurve Motion::easeOutCurve() {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
  return curve;
}

QVariantAnimation* Motion::animate(QObject* owner, const QVariant& from, const QVariant& to,
                                   const Transition& transition,
                                   std::function<void(const QVariant&)> apply) {
  if (!animationsEnabled() || !animatesOwner(owner)) {
    apply(to);
    return nullptr;
  }
  QVariantAnimation* animation = nullptr;
  if (transition.springCurve) {
    animation = new SpringAnimation(*transition.springCurve, owner);
  } else {
    animation = new QVariantAnimation(owner);
    // An ease-out of 0.15 seconds becomes 150 ms.
    animation->setDuration(static_cast<int>(std::lround(transition.easeOutSeconds * 1000)));
    animation->setEasingCurve(easeOutCurve());
  }
  animation->setStartValue(from);
  animation->setEndValue(to);
  // With owner as the context object, the connection ends when the owner is destroyed, so apply
  // never runs for an owner that is gone. DeleteWhenStopped frees the animation once it finishes
  // or is stopped.
  QObject::connect(animation, &QVariantAnimation::valueChanged, owner, std::move(apply));
  animation->start(QAbstractAnimation::DeleteWhenStopped);
  return animation;
}

}  // namespace pellora
