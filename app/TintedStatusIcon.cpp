/*
 * Turns a mask into a one-colour icon and hands it to the callback, redrawing when the mask, the
 * background or the application palette changes. The colour follows the background's lightness
 * when one is known, else the palette's text colour.
 */
#include "app/TintedStatusIcon.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace pellora {
namespace {

constexpr QRgb kDarkTint = 0xff202020;
constexpr QRgb kLightTint = 0xfff2f2f2;

QImage tinted(const IconBitmap& mask, const QColor& colour) {
  QImage image(mask.width, mask.height, QImage::Format_ARGB32_Premultiplied);
  for (int row = 0; row < mask.height; ++row) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
    for (int column = 0; column < mask.width; ++column) {
      // Only each mask pixel's alpha, its top byte, is kept; the colour comes from the tint.
      const int alpha = static_cast<int>(
          mask.argbPremultiplied[static_cast<std::size_t>(row * mask.width + column)] >> 24);
      line[column] = qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(), alpha));
    }
  }
  if (mask.pointSize > 0) {
    // Example: a mask 36 pixels wide at 18 points gives a ratio of 2.
    image.setDevicePixelRatio(mask.width / mask.pointSize);
  }
  return image;
}

}  // namespace

TintedStatusIcon::TintedStatusIcon(std::function<void(const QImage&)> onImage)
    : onImage_(std::move(onImage)) {
  QCoreApplication::instance()->installEventFilter(this);
}

TintedStatusIcon::~TintedStatusIcon() = default;

void TintedStatusIcon::setMask(const IconBitmap& mask) {
  mask_ = mask;
  draw();
}

void TintedStatusIcon::setBackground(std::optional<QColor> background) {
  // Redraws only when the background really changes.
  if (std::exchange(background_, background) != background) {
    draw();
  }
}

QColor TintedStatusIcon::tint() const {
  if (background_) {
    // A dark background, lightness below 0.5, gets the light tint, and a light one gets the dark
    // tint.
    return background_->lightnessF() < 0.5 ? QColor(kLightTint) : QColor(kDarkTint);
  }
  // The desktop's palette gives the colour of text on its panels: dark on a light theme and
  // light on a dark one.
  return QGuiApplication::palette().color(QPalette::WindowText);
}

void TintedStatusIcon::draw() {
  // Nothing is drawn until a mask has been set.
  if (mask_) {
    onImage_(tinted(*mask_, tint()));
  }
}

bool TintedStatusIcon::eventFilter(QObject* watched, QEvent* event) {
  // Sent to the application object once, and then to every widget.
  if (event->type() == QEvent::ApplicationPaletteChange &&
      watched == QCoreApplication::instance()) {
    // Reacting only for the application object redraws once per palette change.
    draw();
  }
  return false;
}

}  // namespace pellora
