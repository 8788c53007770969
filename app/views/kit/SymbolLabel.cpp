/*
 * A fixed-size, transparent widget that paints one named symbol centred in itself at `points_`
 * size, and whose setters repaint it.
 */
#include "app/views/kit/SymbolLabel.h"

#include <QPainter>

#include <cmath>

#include "app/views/kit/SymbolPainter.h"

namespace pellora {

SymbolLabel::SymbolLabel(std::string name, qreal points, QFont::Weight weight, QColor colour,
                         QWidget* parent)
    : QWidget(parent),
      name_(std::move(name)),
      points_(points),
      weight_(weight),
      colour_(std::move(colour)) {
  setAttribute(Qt::WA_TranslucentBackground);
  // A fixed policy makes layouts keep it at its sizeHint.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolLabel::setSymbol(std::string name) {
  name_ = std::move(name);
  update();
}

void SymbolLabel::setColor(QColor colour) {
  colour_ = std::move(colour);
  update();
}

QSize SymbolLabel::sizeHint() const {
  // The side is the point size rounded up, so 13.5 points gives a 14 by 14 widget.
  const int side = static_cast<int>(std::ceil(points_));
  return QSize(side, side);
}

void SymbolLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The symbol is drawn about the centre, so it stays centred if the widget is given more room.
  SymbolPainter::paint(painter, QRectF(rect()).center(), name_, points_, colour_, weight_);
}

}  // namespace pellora
