/*
 * Paints the panel's first content over the whole window: a soft shadow of stacked translucent
 * rings, then the rounded card inset by the shadow padding, with the program's name centred on it.
 */
#include "app/PanelPlaceholderView.h"

#include <QPainter>
#include <QPainterPath>

#include "app/FloatingControlPanel.h"

namespace pellora {
namespace {

constexpr int kInset = static_cast<int>(PanelWindow::outerShadowPadding);
// A soft shadow: rings of falling opacity around the card.
constexpr int kShadowRings = 12;
constexpr int kShadowAlpha = 6;

}  // namespace

PanelPlaceholderView::PanelPlaceholderView(QWidget* parent) : QWidget(parent) {}

QSize PanelPlaceholderView::sizeHint() const {
  // Keeps the current width and asks for the card's height plus the margin above and below: 300 +
  // 2 × 44 = 388.
  return {width(), kCardContentHeight + 2 * kInset};
}

void PanelPlaceholderView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF card = QRectF(rect()).adjusted(kInset, kInset, -kInset, -kInset);
  const double radius = FloatingControlPanel::kCardCornerRadius;
  painter.setPen(Qt::NoPen);
  // Each ring is painted over the smaller ones, shifted 4 down, so a point d units outside the
  // card lies under about 13 − d rings of alpha 6 and is darkest at the card's edge.
  for (int ring = kShadowRings; ring > 0; --ring) {
    painter.setBrush(QColor(0, 0, 0, kShadowAlpha));
    painter.drawRoundedRect(card.adjusted(-ring, -ring + 4, ring, ring + 4), radius + ring,
                            radius + ring);
  }
  painter.setBrush(palette().window());
  painter.drawRoundedRect(card, radius, radius);
  painter.setPen(palette().color(QPalette::WindowText));
  QFont title = font();
  title.setPointSizeF(15);
  title.setBold(true);
  painter.setFont(title);
  painter.drawText(card, Qt::AlignCenter, QStringLiteral("Pellora"));
}

}  // namespace pellora
