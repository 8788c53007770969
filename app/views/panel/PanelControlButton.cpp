/*
 * Implements a fixed-size header or footer button that lays out an optional status dot, symbol and
 * title in a row centred on a glass circle or capsule. Setters store the content and request a
 * repaint, and ask for new geometry only when the width can change. setSurface drives the hover
 * animation, and drives the emphasis animation only when a transition was given. Painting goes
 * through the shared pill style, which is handed a callback that draws the glass shape and then
 * the label.
 */
#include "app/views/panel/PanelControlButton.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "app/views/controls/TactilePillButtonStyle.h"
#include "app/views/kit/GlassSubtleSurface.h"
#include "app/views/kit/SymbolPainter.h"

namespace pellora {
namespace {

// Diameter of the status dot, counted into the label width exactly as it is drawn.
constexpr qreal kDotSide = 6.5;
// Header and footer controls change their hover look with an ease-out.
const Transition kHoverTransition = Transition::easeOut(0.12);

}  // namespace

PanelControlButton::PanelControlButton(std::string controlID, Look look, QWidget* parent)
    : QAbstractButton(parent),
      controlID_(std::move(controlID)),
      look_(look),
      style_(new TactilePillButtonStyle(this)) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_Hover);
  setFocusPolicy(Qt::NoFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PanelControlButton::setSymbol(const std::string& name, const QColor& colour) {
  symbol_ = name;
  symbolColour_ = colour;
  update();
}

void PanelControlButton::setTitle(const QString& title, const QFont& font, const QColor& colour) {
  // Only the text and font change the width; a colour change needs just a repaint.
  const bool resized = title != title_ || font != titleFont_;
  title_ = title;
  titleFont_ = font;
  titleColour_ = colour;
  if (resized) {
    updateGeometry();
  }
  update();
}

void PanelControlButton::setDotColor(std::optional<QColor> colour) {
  // The dot's width counts only while a dot exists, so only gaining or losing one resizes the
  // button; a new colour does not.
  const bool resized = colour.has_value() != dotColour_.has_value();
  dotColour_ = colour;
  if (resized) {
    updateGeometry();
  }
  update();
}

void PanelControlButton::setSurface(bool isHovered, bool isEmphasized) {
  // Returning when nothing changed keeps a repeated call from restarting the running animations.
  if (isHovered == isHovered_ && isEmphasized == isEmphasized_) {
    return;
  }
  isHovered_ = isHovered;
  isEmphasized_ = isEmphasized;
  hover_.animateTo(isHovered ? 1 : 0, kHoverTransition, this, [this] { update(); });
  // Without a transition the emphasis value is never animated, and surfaceEmphasis reads
  // isEmphasized_ directly, so the look switches at once.
  if (emphasisTransition_) {
    emphasis_.animateTo(isEmphasized ? 1 : 0, *emphasisTransition_, this, [this] { update(); });
  }
  update();
}

qreal PanelControlButton::surfaceEmphasis() const {
  if (emphasisTransition_) {
    return emphasis_.value();
  }
  return isEmphasized_ ? 1 : 0;
}

// Sums the present parts with one spacing between each pair, e.g. a dot, a 12-point symbol and a
// 40-wide title give 6.5 + 12 + 40 + 2 × 5.5 = 69.5; with no parts the result is 0.
qreal PanelControlButton::labelWidth() const {
  qreal width = 0;
  int parts = 0;
  if (dotColour_) {
    width += kDotSide;
    ++parts;
  }
  if (!symbol_.empty()) {
    width += look_.symbolPoints;
    ++parts;
  }
  if (!title_.isEmpty()) {
    width += QFontMetricsF(titleFont_).horizontalAdvance(title_);
    ++parts;
  }
  return width + look_.spacing * std::max(parts - 1, 0);
}

// A circle is side wide; a capsule is its label plus padding on both sides, but at least
// minimumWidth. The hit outset is added on every side and the sum is rounded up, e.g. a 69.5 label
// with padding 10 and outset 2 gives 94 by 32 for side 28.
QSize PanelControlButton::sizeHint() const {
  qreal width = look_.side;
  if (look_.shape == Shape::capsule) {
    width = std::max(labelWidth() + look_.horizontalPadding * 2, look_.minimumWidth);
  }
  const qreal outset = look_.hitOutset * 2;
  return QSize(static_cast<int>(std::ceil(width + outset)),
               static_cast<int>(std::ceil(look_.side + outset)));
}

QRectF PanelControlButton::surfaceRect() const {
  const qreal outset = look_.hitOutset;
  return QRectF(rect()).adjusted(outset, outset, -outset, -outset);
}

void PanelControlButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The glass and the label are painted in a callback handed to the style rather than directly on
  // the painter.
  style_->paint(painter, QRectF(rect()), [this](QPainter& p) {
    const QRectF surface = surfaceRect();
    QPainterPath shape;
    if (look_.shape == Shape::circle) {
      shape.addEllipse(surface);
    } else {
      // Half the height as corner radius gives the capsule fully round ends.
      const qreal radius = surface.height() / 2;
      shape.addRoundedRect(surface, radius, radius);
    }
    GlassSubtleSurface::paint(p, shape, hover_.value(), surfaceEmphasis());
    drawLabel(p);
  });
}

// Walks left to right in the same order and with the same spacing as labelWidth, starting half
// that width left of the centre, so the row is centred on the surface.
void PanelControlButton::drawLabel(QPainter& painter) const {
  const QRectF surface = surfaceRect();
  qreal x = surface.center().x() - labelWidth() / 2;
  const qreal y = surface.center().y();
  if (dotColour_) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(*dotColour_);
    painter.drawEllipse(QRectF(x, y - kDotSide / 2, kDotSide, kDotSide));
    x += kDotSide + look_.spacing;
  }
  if (!symbol_.empty()) {
    SymbolPainter::paint(painter, QPointF(x + look_.symbolPoints / 2, y), symbol_,
                         look_.symbolPoints, symbolColour_, QFont::DemiBold);
    x += look_.symbolPoints + look_.spacing;
  }
  if (!title_.isEmpty()) {
    const QFontMetricsF metrics(titleFont_);
    painter.setFont(titleFont_);
    painter.setPen(titleColour_);
    // The text rectangle is the measured advance plus one point wide and one line high, centred on
    // y.
    painter.drawText(QRectF(x, y - metrics.height() / 2, metrics.horizontalAdvance(title_) + 1,
                            metrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, title_);
  }
}

// Calls onHoverChanged, when set, after the base class has handled the event; leaveEvent does the
// same with false.
void PanelControlButton::enterEvent(QEnterEvent* event) {
  QAbstractButton::enterEvent(event);
  if (onHoverChanged) {
    onHoverChanged(true);
  }
}

void PanelControlButton::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  if (onHoverChanged) {
    onHoverChanged(false);
  }
}

}  // namespace pellora
