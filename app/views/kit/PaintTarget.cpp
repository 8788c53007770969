/*
 * Prefers the paint engine's device, where the pixels really land, over the painter's device, and
 * falls back to 1 without either.
 */
#include "app/views/kit/PaintTarget.h"

#include <QPaintDevice>
#include <QPaintEngine>

namespace pellora {

qreal PaintTarget::pixelRatio(const QPainter& painter) {
  if (const QPaintEngine* engine = painter.paintEngine(); engine && engine->paintDevice()) {
    return engine->paintDevice()->devicePixelRatioF();
  }
  return painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
}

}  // namespace pellora
