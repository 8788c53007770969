#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>

#include <string_view>

class QPainter;

namespace pellora {

// Draws the program's symbols in views as tinted glyphs. A symbol of N points is about N points
// tall, like the platform's symbols next to text of the same size.
class SymbolPainter {
 public:
  // The em square of the icon font that gives a symbol of `points`.
  static qreal emSide(qreal points);

  // Draws `symbolName` centred on `centre`; false (nothing drawn) for an unknown name.
  static bool paint(QPainter& painter, QPointF centre, std::string_view symbolName, qreal points,
                    const QColor& colour, QFont::Weight weight = QFont::Normal);
};

}  // namespace pellora
