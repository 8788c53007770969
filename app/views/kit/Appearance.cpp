/*
 * Answers the current colour scheme and accent colour, using forced overrides held in
 * function-local statics when they are set and the application palette otherwise. Named colours
 * come from SystemColors for the scheme in effect, so forcing the scheme changes every colour
 * drawn through color, primary and secondary.
 */
#include "app/views/kit/Appearance.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>

#include "app/views/kit/SystemColors.h"

namespace pellora {
namespace {

// Window backgrounds darker than mid grey belong to a dark desktop theme.
constexpr int kDarkWindowLightness = 128;

// A function-local static is built on first use, so its value never depends on the order of static
// initialisation.
std::optional<ColorScheme>& forcedScheme() {
  static std::optional<ColorScheme> scheme;
  return scheme;
}

std::optional<QColor>& forcedAccent() {
  static std::optional<QColor> accent;
  return accent;
}

}  // namespace

ColorScheme Appearance::colorScheme() {
  if (forcedScheme()) {
    return *forcedScheme();
  }
  if (!qGuiApp) {
    return ColorScheme::light;
  }
  const QColor window = QGuiApplication::palette().color(QPalette::Window);
  // A window colour with a lightness of 127 or below counts as dark; 128 and above counts as
  // light.
  return window.lightness() < kDarkWindowLightness ? ColorScheme::dark : ColorScheme::light;
}

QColor Appearance::accentColor() {
  if (forcedAccent()) {
    return *forcedAccent();
  }
  if (!qGuiApp) {
    // Goes through colorScheme, so a forced dark scheme gives the blue for the dark scheme.
    return SystemColors::color(SystemColor::blue, colorScheme());
  }
  return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

void Appearance::forceColorScheme(std::optional<ColorScheme> scheme) {
  forcedScheme() = scheme;
}

std::optional<ColorScheme> Appearance::forcedColorScheme() {
  return forcedScheme();
}

std::optional<QColor> Appearance::forcedAccentColor() {
  return forcedAccent();
}

void Appearance::forceAccentColor(std::optional<QColor> accent) {
  forcedAccent() = accent;
}

QColor Appearance::color(SystemColor name) {
  return SystemColors::color(name, colorScheme());
}

QColor Appearance::primary() {
  return color(SystemColor::label);
}

QColor Appearance::secondary() {
  return color(SystemColor::secondaryLabel);
}

QColor Appearance::withOpacity(QColor colour, qreal opacity) {
  // The opacity is clamped to 0–1 and multiplies the existing alpha: a colour at alpha 0.5 with
  // opacity 0.5 ends at 0.25.
  colour.setAlphaF(colour.alphaF() * std::clamp(opacity, 0.0, 1.0));
  return colour;
}

}  // namespace pellora
