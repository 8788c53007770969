#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>

#include <functional>

#include "app/views/motion/AnimatedValue.h"

class QAbstractButton;
class QPainter;

namespace pellora {

// The pressable pill: while its button is pressed the label shrinks about its centre and fades
// a little; it springs back on release. The whole label rectangle is the hit shape (the
// button's rectangle). Attached to a button, it follows its pressed state and repaints it.
class TactilePillButtonStyle final : public QObject {
 public:
  struct Look {
    qreal scale;
    qreal opacity;
  };
  static Look look(bool isPressed);

  // The style belongs to `button`.
  explicit TactilePillButtonStyle(QAbstractButton* button);

  bool isPressed() const { return isPressed_; }
  Look current() const;

  // Draws the label (`drawLabel` paints into `rect` in the painter's coordinates) with the
  // current look.
  void paint(QPainter& painter, const QRectF& rect,
             const std::function<void(QPainter&)>& drawLabel) const;

 private:
  void setIsPressed(bool pressed);

  QPointer<QAbstractButton> button_;
  bool isPressed_ = false;
  AnimatedValue scale_;
  AnimatedValue opacity_;
};

}  // namespace pellora
