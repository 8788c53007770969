#pragma once

#include <QColor>

#include <optional>

#include "app/views/kit/ColorScheme.h"
#include "app/views/kit/SystemColor.h"

namespace pellora {

// The current appearance of the views: light or dark after the desktop palette (a dark window
// background means dark), with the palette's highlight as the accent colour. Both can be forced,
// for rendering and tests. Primary and secondary are the label colours of the scheme. GUI thread
// only; without a running QGuiApplication the appearance is light with the system blue accent.
class Appearance {
 public:
  static ColorScheme colorScheme();
  static QColor accentColor();

  // Nothing returns to following the desktop.
  static void forceColorScheme(std::optional<ColorScheme> scheme);
  static void forceAccentColor(std::optional<QColor> accent);
  // What is forced now, so that a temporary change can be undone.
  static std::optional<ColorScheme> forcedColorScheme();
  static std::optional<QColor> forcedAccentColor();

  // A named colour in the current scheme.
  static QColor color(SystemColor name);
  static QColor primary();
  static QColor secondary();

  // `colour` with its alpha multiplied by `opacity` (0 to 1).
  static QColor withOpacity(QColor colour, qreal opacity);
};

}  // namespace pellora
