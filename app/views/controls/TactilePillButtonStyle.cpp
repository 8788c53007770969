/*
 * Animates a pill button's scale and opacity between a resting look and a pressed look, driven by
 * the button's pressed and released signals. Each change sets both values springing toward the new
 * target and repaints the button as they move. paint applies whatever values the animations have
 * reached at that moment.
 */
#include "app/views/controls/TactilePillButtonStyle.h"

#include <QAbstractButton>
#include <QPainter>

namespace pellora {
namespace {

constexpr qreal kPressedScale = 0.94;
constexpr qreal kPressedOpacity = 0.86;
const Transition kPressTransition = Transition::spring(0.16, 0.78);

}  // namespace

TactilePillButtonStyle::Look TactilePillButtonStyle::look(bool isPressed) {
  return isPressed ? Look{kPressedScale, kPressedOpacity} : Look{1.0, 1.0};
}

TactilePillButtonStyle::TactilePillButtonStyle(QAbstractButton* button)
    : QObject(button), button_(button), scale_(1.0), opacity_(1.0) {
  if (button) {
    connect(button, &QAbstractButton::pressed, this, [this] { setIsPressed(true); });
    connect(button, &QAbstractButton::released, this, [this] { setIsPressed(false); });
  }
}

void TactilePillButtonStyle::setIsPressed(bool pressed) {
  // Without this check, a repeated signal for the same state would restart the animations.
  if (pressed == isPressed_) {
    return;
  }
  isPressed_ = pressed;
  const Look target = look(pressed);
  const auto repaint = [button = button_] {
    if (button) {
      button->update();
    }
  };
  scale_.animateTo(target.scale, kPressTransition, this, repaint);
  opacity_.animateTo(target.opacity, kPressTransition, this, repaint);
  // Asks for a repaint at once, as well as on each animation step.
  repaint();
}

TactilePillButtonStyle::Look TactilePillButtonStyle::current() const {
  return {scale_.value(), opacity_.value()};
}

void TactilePillButtonStyle::paint(QPainter& painter, const QRectF& rect,
                                   const std::function<void(QPainter&)>& drawLabel) const {
  const Look now = current();
  painter.save();
  // Moving the origin to the centre, scaling and moving back shrinks the label about the
  // rectangle's centre rather than its top-left corner. At 0.94, a 100-point-wide label loses 3
  // points on each side.
  painter.translate(rect.center());
  painter.scale(now.scale, now.scale);
  painter.translate(-rect.center());
  // Multiplies rather than replaces, so any opacity already set on the painter is kept.
  painter.setOpacity(painter.opacity() * now.opacity);
  drawLabel(painter);
  painter.restore();
}

}  // namespace pellora
