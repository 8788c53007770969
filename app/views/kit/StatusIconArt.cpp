/*
 * Paints the icon for a status icon key into a square. The capsule key, the default key and keys
 * without a symbol glyph get a bitmap from StatusIconRenderer, drawn at the target surface's real
 * pixel size and tinted through its mask. Any other key is painted as a symbol glyph.
 */
#include "app/views/kit/StatusIconArt.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>
#include <string>

#include "app/views/kit/PaintTarget.h"
#include "core/icons/StatusIconRenderer.h"
#include "platform/qt/MaterialSymbols.h"

namespace pellora {
namespace {

// The drawn icon's mask, `pixels` square, filled with `colour` where the mask has ink.
QImage tintedMask(const IconBitmap& mask, const QColor& colour) {
  QImage image(mask.width, mask.height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  // The colour covers the whole image first; DestinationIn then keeps it only where the mask has
  // alpha, scaled by that alpha.
  painter.fillRect(image.rect(), colour);
  painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
  // Wraps the mask's pixels without a copy, which stays valid because `mask` outlives this
  // painter.
  const QImage alpha(reinterpret_cast<const uchar*>(mask.argbPremultiplied.data()), mask.width,
                     mask.height, QImage::Format_ARGB32_Premultiplied);
  painter.drawImage(0, 0, alpha);
  return image;
}

std::optional<IconBitmap> drawnIcon(std::string_view key, int pixels) {
  if (key == StatusIconRenderer::capsuleIconKey) {
    return StatusIconRenderer::capsuleIcon(pixels);
  }
  // A key with no known glyph falls back to the drawer icon, so only a real symbol name returns
  // nullopt.
  if (key == StatusIconRenderer::defaultIconKey || !MaterialSymbols::glyphName(std::string(key))) {
    return StatusIconRenderer::drawerIcon(pixels);
  }
  return std::nullopt;
}

}  // namespace

void StatusIconArt::paint(QPainter& painter, const QRectF& square, std::string_view key,
                          const QColor& colour) {
  const qreal ratio = PaintTarget::pixelRatio(painter);
  // Rounded up and at least 1, so a 16-point square at ratio 2 gives a 32-pixel bitmap.
  const int pixels = std::max(1, static_cast<int>(std::ceil(square.width() * ratio)));
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (const auto drawn = drawnIcon(key, pixels)) {
    painter.drawImage(square, tintedMask(*drawn, colour));
  } else {
    painter.setRenderHint(QPainter::Antialiasing);
    MaterialSymbols::paint(painter, square, std::string(key), colour, QFont::DemiBold);
  }
  painter.restore();
}

}  // namespace pellora
