/*
 * Draws a button entirely through a paint function supplied by its owner, then adds a focus ring
 * on top while it holds keyboard focus. Its size hints come from a preferred size when one is set,
 * and from its layout otherwise. A click runs the action that was set most recently.
 */
#include "app/views/controls/PaintedButton.h"

#include <QLayout>
#include <QPainter>

#include "app/views/controls/FocusRing.h"

namespace pellora {

PaintedButton::PaintedButton(Paint paint, QWidget* parent)
    : QAbstractButton(parent), paint_(std::move(paint)) {
  setCursor(Qt::PointingHandCursor);
  // Reached with Tab and pressed with Space; a click leaves the focus where it was.
  setFocusPolicy(Qt::TabFocus);
}

void PaintedButton::setPaint(Paint paint) {
  paint_ = std::move(paint);
  update();
}

void PaintedButton::setFocusRadius(qreal radius) {
  focusRadius_ = radius;
}

void PaintedButton::setPreferredSize(QSize size) {
  preferredSize_ = size;
  updateGeometry();
}

void PaintedButton::setAction(std::function<void()> action) {
  // Drops the earlier action's connection first, so setting an action twice runs only the newer
  // one.
  disconnect(this, &QAbstractButton::clicked, nullptr, nullptr);
  connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
    if (action) {
      action();
    }
  });
}

QSize PaintedButton::sizeHint() const {
  if (!preferredSize_.isEmpty()) {
    return preferredSize_;
  }
  // With neither a preferred size nor a layout, the hint is zero.
  return layout() ? layout()->sizeHint() : QSize(0, 0);
}

QSize PaintedButton::minimumSizeHint() const {
  if (!preferredSize_.isEmpty()) {
    return preferredSize_;
  }
  return layout() ? layout()->minimumSize() : QSize(0, 0);
}

void PaintedButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (paint_) {
    paint_(painter, *this);
  }
  // The ring is drawn after the owner's paint so that it stays on top.
  if (hasFocus()) {
    FocusRing::paint(painter, rect(), focusRadius_);
  }
}

}  // namespace pellora
