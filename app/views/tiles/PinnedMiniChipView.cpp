/*
 * Sizes and paints the pinned chip: a fixed square of icon plus padding, a rounded hit shape over
 * the content rectangle, and the naked icon style painting the icon centred inside it. A hover
 * change only passes the new state on to the style, which was built with the initial state.
 */
#include "app/views/tiles/PinnedMiniChipView.h"

#include <QPainter>

#include "app/views/controls/NakedIconButtonStyle.h"

namespace pellora {
namespace {

constexpr qreal kStoppedIconOpacity = 0.42;

}  // namespace

PinnedMiniChipView::PinnedMiniChipView(MenuBarAppItem item, const IconImage& icon, bool isHovered,
                                       ItemTileCallbacks callbacks, QWidget* parent)
    : ItemTileButton(std::move(item), icon, isHovered, std::move(callbacks), parent),
      style_(new NakedIconButtonStyle(this, isHovered)) {
  // Fixed both ways, so the chip keeps 24 + 5 * 2 = 34 square; the grid adds the overflow margin
  // around it.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

qreal PinnedMiniChipView::iconOpacity() const {
  return item().isRunning ? 1.0 : kStoppedIconOpacity;
}

QSize PinnedMiniChipView::sizeHint() const {
  const int side = static_cast<int>(kIconSide + kPadding * 2);
  return QSize(side, side);
}

QPainterPath PinnedMiniChipView::hitShape() const {
  QPainterPath shape;
  shape.addRoundedRect(QRectF(contentRect()), kCornerRadius, kCornerRadius);
  return shape;
}

void PinnedMiniChipView::hoverChanged() {
  style_->setIsHovered(isHovered());
}

void PinnedMiniChipView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF content(contentRect());
  style_->paint(painter, content, [this, content](QPainter& p) {
    // For example, content at (8, 8, 34, 34) centres at (25, 25), so the icon fills (13, 13, 24,
    // 24).
    const QRectF iconRect(content.center() - QPointF(kIconSide, kIconSide) / 2,
                          QSizeF(kIconSide, kIconSide));
    // Stopped items are drawn at 0.42 opacity.
    drawIcon(p, iconRect, iconOpacity());
  });
}

}  // namespace pellora
