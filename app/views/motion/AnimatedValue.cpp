#include "app/views/motion/AnimatedValue.h"

namespace pellora {

void AnimatedValue::animateTo(qreal target, const Transition& transition, QObject* owner,
                              const std::function<void()>& changed) {
  if (target == target_) {
    return;
  }
  target_ = target;
  if (animation_) {
    animation_->stop();
  }
  // The step callback lives as long as the animation, which its owner ends; `this` belongs to
  // that same owner.
  animation_ =
      Motion::animate(owner, value_, target, transition, [this, changed](const QVariant& value) {
        value_ = value.toReal();
        if (changed) {
          changed();
        }
      });
}

}  // namespace pellora
