#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QWidget;

namespace pellora {

// Renders widgets without a screen, for screenshots and tests: laid out at a size without being
// shown, drawn at twice the logical resolution on transparency.
class HeadlessRender {
 public:
  static constexpr qreal kScale = 2;

  // Lays `widget` out at `size` without showing it.
  static void prepare(QWidget& widget, QSize size);

  // Lays `widget` out at `size` and shows it off screen: views whose children are placed on
  // their resize and show events (grids, scroll areas) are then laid out in full, as on screen.
  static void prepareShown(QWidget& widget, QSize size);

  // The widget and its children in an image of `scale` times its size that carries `scale` as
  // its device pixel ratio. Give the widget WA_TranslucentBackground to keep its background
  // transparent.
  static QImage render(QWidget& widget, qreal scale = kScale);

  // Renders and writes a PNG file; false when the file cannot be written.
  static bool writePng(QWidget& widget, const QString& path, qreal scale = kScale);
};

}  // namespace pellora
