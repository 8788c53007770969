/*
 * Animates and paints an icon button that has no frame: on hover a rounded plate fades in and
 * grows, the label grows and lifts with a stronger shadow, and a press shrinks it. look maps the
 * hover and press states and the colour scheme to a set of target values, moveToTargets springs
 * seven animated values towards them, and current reads them back for paint. The style is a child
 * object of its button, follows the button's pressed and released signals itself, and must be told
 * about hover through setIsHovered.
 */
#include "app/views/controls/NakedIconButtonStyle.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "app/views/kit/Appearance.h"
#include "app/views/kit/DropShadow.h"
#include "app/views/kit/PaintTarget.h"

namespace pellora {
namespace {

constexpr qreal kPlateOpacityDark = 0.14;
constexpr qreal kPlateOpacityLight = 0.055;
constexpr qreal kRestingPlateScale = 0.86;
constexpr qreal kPressedScale = 0.88;
constexpr qreal kHoveredScale = 1.16;
constexpr qreal kHoveredLift = 2;
constexpr qreal kLiftedShadowOpacityDark = 0.42;
constexpr qreal kLiftedShadowOpacityLight = 0.2;
constexpr qreal kLiftedShadowRadius = 7;
constexpr qreal kLiftedShadowOffsetY = 4;
constexpr qreal kRestingShadowOpacity = 0.08;
constexpr qreal kRestingShadowRadius = 2;
constexpr qreal kRestingShadowOffsetY = 1;

const Transition kPlateTransition = Transition::spring(0.24, 0.76);
const Transition kHoverTransition = Transition::spring(0.24, 0.68);
const Transition kPressTransition = Transition::spring(0.14, 0.74);

}  // namespace

NakedIconButtonStyle::Look NakedIconButtonStyle::look(bool isHovered, bool isPressed,
                                                      ColorScheme scheme) {
  // Lifted only while hovered and not pressed: a press drops the label back down, and its scale of
  // 0.88 overrides the hover scale of 1.16.
  const bool lifted = isHovered && !isPressed;
  const bool dark = scheme == ColorScheme::dark;
  return {
      .plateOpacity = isHovered ? 1.0 : 0.0,
      .plateScale = isHovered ? 1.0 : kRestingPlateScale,
      .scale = isPressed ? kPressedScale : (isHovered ? kHoveredScale : 1.0),
      .lift = lifted ? kHoveredLift : 0.0,
      .shadowOpacity = lifted ? (dark ? kLiftedShadowOpacityDark : kLiftedShadowOpacityLight)
                              : kRestingShadowOpacity,
      .shadowRadius = lifted ? kLiftedShadowRadius : kRestingShadowRadius,
      .shadowOffsetY = lifted ? kLiftedShadowOffsetY : kRestingShadowOffsetY,
  };
}

QColor NakedIconButtonStyle::plateFill(ColorScheme scheme) {
  return scheme == ColorScheme::dark ? Appearance::withOpacity(Qt::white, kPlateOpacityDark)
                                     : Appearance::withOpacity(Qt::black, kPlateOpacityLight);
}

// The starting look is the non-pressed look for the given hover state in the current colour
// scheme, shown without animation.
NakedIconButtonStyle::NakedIconButtonStyle(QAbstractButton* button, bool isHovered)
    : NakedIconButtonStyle(button, isHovered, look(isHovered, false, Appearance::colorScheme())) {}

// The button is the QObject parent, so the style is destroyed with it.
NakedIconButtonStyle::NakedIconButtonStyle(QAbstractButton* button, bool isHovered, Look initial)
    : QObject(button),
      button_(button),
      isHovered_(isHovered),
      plateOpacity_(initial.plateOpacity),
      plateScale_(initial.plateScale),
      scale_(initial.scale),
      lift_(initial.lift),
      shadowOpacity_(initial.shadowOpacity),
      shadowRadius_(initial.shadowRadius),
      shadowOffsetY_(initial.shadowOffsetY) {
  if (button) {
    connect(button, &QAbstractButton::pressed, this, [this] { setIsPressed(true); });
    connect(button, &QAbstractButton::released, this, [this] { setIsPressed(false); });
  }
}

void NakedIconButtonStyle::setIsHovered(bool hovered) {
  if (hovered == isHovered_) {
    return;
  }
  isHovered_ = hovered;
  moveToTargets(false);
}

void NakedIconButtonStyle::setIsPressed(bool pressed) {
  if (pressed == isPressed_) {
    return;
  }
  isPressed_ = pressed;
  moveToTargets(true);
}

void NakedIconButtonStyle::moveToTargets(bool pressChanged) {
  const Look target = look(isHovered_, isPressed_, Appearance::colorScheme());
  // The plate always uses its own spring; the other values spring faster after a press change than
  // after a hover change.
  const Transition& transition = pressChanged ? kPressTransition : kHoverTransition;
  const auto repaint = [button = button_] {
    if (button) {
      button->update();
    }
  };
  plateOpacity_.animateTo(target.plateOpacity, kPlateTransition, this, repaint);
  plateScale_.animateTo(target.plateScale, kPlateTransition, this, repaint);
  scale_.animateTo(target.scale, transition, this, repaint);
  lift_.animateTo(target.lift, transition, this, repaint);
  shadowOpacity_.animateTo(target.shadowOpacity, transition, this, repaint);
  shadowRadius_.animateTo(target.shadowRadius, transition, this, repaint);
  shadowOffsetY_.animateTo(target.shadowOffsetY, transition, this, repaint);
  // Repaints once right away, so the new state shows before the first animation step.
  repaint();
}

NakedIconButtonStyle::Look NakedIconButtonStyle::current() const {
  return {plateOpacity_.value(),  plateScale_.value(),   scale_.value(),        lift_.value(),
          shadowOpacity_.value(), shadowRadius_.value(), shadowOffsetY_.value()};
}

void NakedIconButtonStyle::paint(QPainter& painter, const QRectF& rect,
                                 const std::function<void(QPainter&)>& drawLabel) const {
  // An empty rect would give an empty image, so nothing is drawn.
  if (rect.isEmpty()) {
    return;
  }
  const Look now = current();
  const qreal ratio = PaintTarget::pixelRatio(painter);
  // The label and its plate are drawn once, then cast the shadow and are placed on top of it.
  QImage content((rect.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
  content.setDevicePixelRatio(ratio);
  content.fill(Qt::transparent);
  {
    QPainter inner(&content);
    inner.setRenderHint(QPainter::Antialiasing);
    const QRectF local(QPointF(0, 0), rect.size());
    if (now.plateOpacity > 0) {
      QPainterPath plate;
      const QPointF centre = local.center();
      const QSizeF size = local.size() * now.plateScale;
      plate.addRoundedRect(QRectF(centre - QPointF(size.width(), size.height()) / 2, size),
                           kPlateRadius, kPlateRadius);
      inner.fillPath(
          plate, Appearance::withOpacity(plateFill(Appearance::colorScheme()), now.plateOpacity));
    }
    // Moves the origin so drawLabel can draw in the same coordinates it would use on the button,
    // with rect's top-left landing at the image's corner.
    inner.translate(-rect.topLeft());
    drawLabel(inner);
  }
  painter.save();
  // Scales about rect's centre, raised by the lift, so the label grows or shrinks in place.
  painter.translate(rect.center() - QPointF(0, now.lift));
  painter.scale(now.scale, now.scale);
  const QPointF topLeft = -QPointF(rect.width(), rect.height()) / 2;
  // The shadow falls after scaling: its blur and offset are not scaled with the label.
  const qreal scale = now.scale > 0 ? now.scale : 1.0;
  DropShadow::paint(painter, content, topLeft,
                    Appearance::withOpacity(Qt::black, now.shadowOpacity), now.shadowRadius / scale,
                    QPointF(0, now.shadowOffsetY / scale));
  painter.drawImage(topLeft, content);
  painter.restore();
}

}  // namespace pellora
