#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>

#include <functional>

#include "app/views/kit/ColorScheme.h"
#include "app/views/motion/AnimatedValue.h"

class QAbstractButton;
class QPainter;

namespace pellora {

// The lifting icon button: behind the label a rounded plate that appears while hovered; the
// label with its plate grows and rises while hovered, shrinks while pressed, and casts a shadow
// that deepens while lifted. Attached to a button, it follows the button's pressed state, takes
// the hover state from its owner and repaints the button while its look animates.
class NakedIconButtonStyle final : public QObject {
 public:
  static constexpr qreal kPlateRadius = 11;

  // Where the look settles for a state.
  struct Look {
    qreal plateOpacity;  // of the hovered plate fill; 0 is clear
    qreal plateScale;
    qreal scale;
    qreal lift;  // points up
    qreal shadowOpacity;
    qreal shadowRadius;
    qreal shadowOffsetY;
  };
  static Look look(bool isHovered, bool isPressed, ColorScheme scheme);
  static QColor plateFill(ColorScheme scheme);

  // The style belongs to `button`.
  NakedIconButtonStyle(QAbstractButton* button, bool isHovered);

  bool isHovered() const { return isHovered_; }
  void setIsHovered(bool hovered);
  bool isPressed() const { return isPressed_; }

  // The look at this moment of its animations.
  Look current() const;

  // Draws the plate, the label (`drawLabel` paints into `rect` in the painter's coordinates)
  // and its shadow with the current look.
  void paint(QPainter& painter, const QRectF& rect,
             const std::function<void(QPainter&)>& drawLabel) const;

 private:
  NakedIconButtonStyle(QAbstractButton* button, bool isHovered, Look initial);
  void setIsPressed(bool pressed);
  void moveToTargets(bool pressChanged);

  QPointer<QAbstractButton> button_;
  bool isHovered_;
  bool isPressed_ = false;
  AnimatedValue plateOpacity_;
  AnimatedValue plateScale_;
  AnimatedValue scale_;
  AnimatedValue lift_;
  AnimatedValue shadowOpacity_;
  AnimatedValue shadowRadius_;
  AnimatedValue shadowOffsetY_;
};

}  // namespace pellora
