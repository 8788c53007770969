#include "app/views/kit/SymbolPainter.h"

#include <QRectF>

#include "platform/qt/MaterialSymbols.h"

namespace pellora {
namespace {

// The icon font draws its pictures in the middle 20 of a 24 unit em square.
constexpr qreal kEmPerInk = 24.0 / 20.0;

}  // namespace

qreal SymbolPainter::emSide(qreal points) {
  return points * kEmPerInk;
}

bool SymbolPainter::paint(QPainter& painter, QPointF centre, std::string_view symbolName,
                          qreal points, const QColor& colour, QFont::Weight weight) {
  const qreal side = emSide(points);
  const QRectF square(centre - QPointF(side, side) / 2, QSizeF(side, side));
  return MaterialSymbols::paint(painter, square, symbolName, colour, weight);
}

}  // namespace pellora
