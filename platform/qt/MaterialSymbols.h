#pragma once

#include <QColor>
#include <QFont>
#include <QImage>

#include <optional>
#include <span>
#include <string_view>
#include <utility>

class QPainter;
class QRectF;

namespace pellora {

// The Linux stand-in for the platform's system symbol images: every symbol name the program
// shows is drawn as one ligature glyph of the Material Icons font. The font has a single
// weight; heavier weights are emulated by stroking the glyph outline. Drawing needs a running
// QGuiApplication (fonts come from its font database); without one nothing is drawn. Callable
// from any thread: the functions keep no state of their own, and Qt guards its font database.
class MaterialSymbols {
 public:
  static constexpr const char* kFontFamily = "Material Icons";
  static constexpr const char* kFontFile =
      "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

  // Symbol name -> ligature name of the font, for every symbol the program uses.
  static std::span<const std::pair<std::string_view, std::string_view>> table();

  // The ligature for a symbol name, or nothing for a name the table does not hold.
  static std::optional<std::string_view> glyphName(std::string_view symbolName);

  // Whether the font turns `ligature` into one glyph of its own (and not letters).
  static bool hasLigature(std::string_view ligature);

  // The icon font at a pixel size.
  static QFont font(int pixelSize);

  // Paints the symbol centred in `rect` (its em square fitted to the smaller side) in `colour`.
  // False, painting nothing, for an unknown name or when the font lacks the ligature.
  static bool paint(QPainter& painter, const QRectF& rect, std::string_view symbolName,
                    const QColor& colour, QFont::Weight weight = QFont::Normal);

  // A square image of `pixels` (device pixels; the image carries `devicePixelRatio`) holding the
  // symbol in `colour` on transparency. A null image for an unknown name, a size that cannot be
  // drawn or without a running application. Black gives the alpha mask of a template image.
  static QImage image(std::string_view symbolName, int pixels, const QColor& colour = Qt::black,
                      QFont::Weight weight = QFont::Normal, qreal devicePixelRatio = 1.0);
};

}  // namespace pellora
