/*
 * Covers a widget with a grabbed picture of itself, which fades from opaque to transparent while
 * the real widget underneath changes freely. The picture deletes itself once the animation reaches
 * zero.
 */
#include "app/views/motion/FadeOut.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace pellora {

QWidget* FadeOut::start(QWidget& widget, const Transition& transition) {
  QWidget* parent = widget.parentWidget();
  if (!parent || widget.isHidden() || !Motion::animationsEnabled() ||
      !Motion::animatesOwner(&widget)) {
    return nullptr;
  }
  auto* picture = new QLabel(parent);
  picture->setAttribute(Qt::WA_TransparentForMouseEvents);
  // The picture is grabbed before the caller changes the widget, so it shows the widget's look as
  // it was.
  picture->setPixmap(widget.grab());
  picture->setGeometry(widget.geometry());
  auto* effect = new QGraphicsOpacityEffect(picture);
  picture->setGraphicsEffect(effect);
  picture->show();
  QPointer<QLabel> fading(picture);
  Motion::animate(effect, 1.0, 0.0, transition, [fading, effect](const QVariant& value) {
    if (!fading) {
      return;
    }
    effect->setOpacity(std::clamp<qreal>(value.toReal(), 0, 1));
    // At the end the picture hides at once, and its deletion waits for the event loop instead of
    // happening inside the animation that its effect owns.
    if (value.toReal() <= 0) {
      fading->hide();
      fading->deleteLater();
    }
  });
  return picture;
}

qreal FadeOut::opacity(const QWidget& picture) {
  const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(picture.graphicsEffect());
  return effect ? effect->opacity() : 1;
}

}  // namespace pellora
