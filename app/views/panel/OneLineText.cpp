/*
 * Draws one line of text that never wraps. It asks its layout for the text's full measured width
 * and a fixed line height, and ends in an ellipsis when given less. Text and font changes trigger
 * a relayout, while colour and opacity changes only repaint.
 */
#include "app/views/panel/OneLineText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace pellora {
namespace {

// Text whose width is off by less than this still counts as fitting: layout widths are whole
// points, measured widths are not.
constexpr qreal kFitTolerance = 0.5;

}  // namespace

OneLineText::OneLineText(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void OneLineText::setText(const QString& text) {
  if (text == text_) {
    return;
  }
  text_ = text;
  updateGeometry();
  update();
}

void OneLineText::setFont(const QFont& font) {
  font_ = font;
  updateGeometry();
  update();
}

void OneLineText::setColor(const QColor& colour) {
  if (colour == colour_) {
    return;
  }
  colour_ = colour;
  update();
}

void OneLineText::setOpacity(qreal opacity) {
  opacity_ = opacity;
  update();
}

qreal OneLineText::textWidth() const {
  return QFontMetricsF(font_).horizontalAdvance(text_);
}

// This uses the same tolerance as paintEvent. For example, a text 100.4 wide in a widget 100 wide
// counts as fitting, and it is drawn whole.
bool OneLineText::isElided() const {
  return textWidth() > width() + kFitTolerance;
}

QSize OneLineText::sizeHint() const {
  return QSize(static_cast<int>(std::ceil(textWidth())),
               static_cast<int>(std::ceil(QFontMetricsF(font_).height())));
}

// Without keepsWhole the layout may shrink the widget to zero width and painting elides the text;
// with it, the full text width is the minimum.
QSize OneLineText::minimumSizeHint() const {
  const QSize full = sizeHint();
  return keepsWhole_ ? full : QSize(0, full.height());
}

void OneLineText::paintEvent(QPaintEvent*) {
  // Fully transparent or empty text paints nothing.
  if (opacity_ <= 0 || text_.isEmpty()) {
    return;
  }
  QPainter painter(this);
  painter.setOpacity(opacity_);
  painter.setFont(font_);
  painter.setPen(colour_);
  const QFontMetricsF metrics(font_);
  const QString shown = metrics.elidedText(text_, Qt::ElideRight, width() + kFitTolerance);
  painter.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

}  // namespace pellora
