#pragma once

#include <QPointer>
#include <QVariantAnimation>

#include <functional>

#include "app/views/motion/Motion.h"

namespace pellora {

// One number of a view that moves to its targets with a transition. A new target takes over
// from wherever the running motion is, so quick state changes never jump. GUI thread only.
class AnimatedValue {
 public:
  explicit AnimatedValue(qreal initial) : value_(initial), target_(initial) {}
  ~AnimatedValue() { delete animation_.data(); }
  AnimatedValue(const AnimatedValue&) = delete;
  AnimatedValue& operator=(const AnimatedValue&) = delete;

  qreal value() const { return value_; }
  qreal target() const { return target_; }

  // Moves towards `target`; `changed` runs after every step (e.g. to repaint `owner`). The motion
  // belongs to `owner`. Setting the current target again changes nothing.
  void animateTo(qreal target, const Transition& transition, QObject* owner,
                 const std::function<void()>& changed);

 private:
  qreal value_;
  qreal target_;
  QPointer<QVariantAnimation> animation_;
};

}  // namespace pellora
