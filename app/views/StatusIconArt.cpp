/*
 * Draws the status icon preview for a key. The two drawn keys get hand-made shapes, and every
 * other key is first tried as a symbol. A key the symbols cannot draw falls back to the drawer.
 * All geometry scales with the square's width, so the shapes assume a square target.
 */
#include "app/views/StatusIconArt.h"

#include <QPainter>
#include <QPainterPath>

#include "platform/qt/MaterialSymbols.h"

namespace pellora {
namespace {

constexpr std::string_view kDrawer = "bento.drawer";
constexpr std::string_view kCapsule = "bento.capsule";

// A chest of two drawers with handles, in units of the square's side.
void paintDrawer(QPainter& painter, const QRectF& square, const QColor& colour) {
  const qreal s = square.width();
  // The body spans 84 percent of the width and 68 percent of the height, centred; for a 20-point
  // square it is 16.8 by 13.6 at (1.6, 3.2).
  const QRectF body(square.left() + 0.08 * s, square.top() + 0.16 * s, 0.84 * s, 0.68 * s);
  QPainterPath outline;
  outline.addRoundedRect(body, 0.16 * s, 0.16 * s);
  QPainterPath inner;
  inner.addRoundedRect(body.adjusted(0.1 * s, 0.1 * s, -0.1 * s, -0.1 * s), 0.07 * s, 0.07 * s);
  // Subtracting the inset path leaves a frame 0.1 of the side thick, filled as an area, so no pen
  // width is involved.
  painter.fillPath(outline.subtracted(inner), colour);
  const qreal lineY = body.center().y();
  painter.fillRect(
      QRectF(body.left() + 0.1 * s, lineY - 0.04 * s, body.width() - 0.2 * s, 0.08 * s), colour);
  // Handles sit at about a quarter and three quarters of the body height, centred in each drawer.
  for (const qreal y : {body.top() + 0.245 * body.height(), body.top() + 0.755 * body.height()}) {
    QPainterPath handle;
    handle.addRoundedRect(QRectF(body.center().x() - 0.12 * s, y - 0.045 * s, 0.24 * s, 0.09 * s),
                          0.045 * s, 0.045 * s);
    painter.fillPath(handle, colour);
  }
}

// A capsule holding two round pods.
void paintCapsule(QPainter& painter, const QRectF& square, const QColor& colour) {
  const qreal s = square.width();
  const QRectF body(square.left() + 0.04 * s, square.top() + 0.26 * s, 0.92 * s, 0.48 * s);
  QPainterPath outline;
  // A radius of half the height makes both ends fully round.
  outline.addRoundedRect(body, body.height() / 2, body.height() / 2);
  QPainterPath inner;
  const QRectF hollow = body.adjusted(0.09 * s, 0.09 * s, -0.09 * s, -0.09 * s);
  inner.addRoundedRect(hollow, hollow.height() / 2, hollow.height() / 2);
  painter.fillPath(outline.subtracted(inner), colour);
  const qreal radius = 0.1 * s;
  for (const qreal x : {body.left() + 0.32 * body.width(), body.left() + 0.68 * body.width()}) {
    // drawEllipse fills with the brush that paint set, and the pen is off, so the pods are solid
    // discs of the colour.
    painter.drawEllipse(QPointF(x, body.center().y()), radius, radius);
  }
}

}  // namespace

void StatusIconArt::paint(QPainter& painter, const QRectF& square, std::string_view key,
                          const QColor& colour) {
  // save and restore keep the antialiasing, pen and brush changes from reaching the caller's
  // painter.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  if (key == kCapsule) {
    paintCapsule(painter, square, colour);
  } else if (key == kDrawer || !MaterialSymbols::paint(painter, square, key, colour)) {
    paintDrawer(painter, square, colour);
  }
  painter.restore();
}

}  // namespace pellora
