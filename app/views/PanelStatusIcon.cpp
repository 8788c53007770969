#include "app/views/PanelStatusIcon.h"

#include <QPainter>

#include <cmath>

#include "app/views/SymbolPainter.h"
#include "platform/qt/MaterialSymbols.h"

namespace pellora {
namespace {

constexpr const char* kDrawerKey = "bento.drawer";
constexpr const char* kCapsuleKey = "bento.capsule";
// What the drawn icons look most like among the symbols.
constexpr const char* kDrawerSymbol = "tray.full.fill";
constexpr const char* kCapsuleSymbol = "circle.grid.2x2.fill";

}  // namespace

std::string PanelStatusIcon::symbolFor(const std::string& key) {
  if (key == kCapsuleKey) {
    return kCapsuleSymbol;
  }
  if (key == kDrawerKey || !MaterialSymbols::glyphName(key)) {
    return kDrawerSymbol;
  }
  return key;
}

QImage PanelStatusIcon::image(const std::string& key, qreal side, const QColor& colour,
                              qreal devicePixelRatio) {
  const int pixels = std::max(1, static_cast<int>(std::ceil(side * devicePixelRatio)));
  QImage result(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  result.setDevicePixelRatio(devicePixelRatio);
  result.fill(Qt::transparent);
  QPainter painter(&result);
  painter.setRenderHint(QPainter::Antialiasing);
  // The symbol is asked for at the header's point size, then fitted into the square.
  const qreal fit = side / kRequestedPoints;
  painter.translate(side / 2, side / 2);
  painter.scale(fit, fit);
  SymbolPainter::paint(painter, QPointF(0, 0), symbolFor(key), kRequestedPoints, colour,
                       QFont::DemiBold);
  return result;
}

}  // namespace pellora
