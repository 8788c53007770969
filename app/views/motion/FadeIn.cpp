#include "app/views/motion/FadeIn.h"

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace pellora {

void FadeIn::start(QWidget& widget, const Transition& transition) {
  if (!Motion::animationsEnabled() || !Motion::animatesOwner(&widget)) {
    return;
  }
  // The widget owns the effect, the effect its animation: either going ends the fade.
  auto* effect = new QGraphicsOpacityEffect(&widget);
  effect->setOpacity(0);
  widget.setGraphicsEffect(effect);
  QPointer<QWidget> target(&widget);
  QPointer<QGraphicsOpacityEffect> fading(effect);
  Motion::animate(effect, 0.0, 1.0, transition, [target, fading](const QVariant& value) {
    if (!target || !fading) {
      return;
    }
    const qreal opacity = std::clamp<qreal>(value.toReal(), 0, 1);
    fading->setOpacity(opacity);
    if (value.toReal() < 1) {
      return;
    }
    // Not from inside the animation the effect owns: once control is back in the event loop.
    QTimer::singleShot(0, target, [target, fading] {
      if (target && fading && target->graphicsEffect() == fading) {
        target->setGraphicsEffect(nullptr);
      }
    });
  });
}

qreal FadeIn::opacity(const QWidget& widget) {
  const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(widget.graphicsEffect());
  return effect ? effect->opacity() : 1;
}

}  // namespace pellora
