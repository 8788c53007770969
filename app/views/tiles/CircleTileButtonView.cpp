/*
 * Sizes and paints one round tile: the icon centred at the top within vertical padding, and
 * optionally an elided title below it. sizeHint also serves as the minimum, and with a fixed size
 * policy the tile never stretches. Painting goes through NakedIconButtonStyle, which receives the
 * content rectangle and a callback that draws the label. Hover changes are forwarded to the style,
 * and the title colour follows hover too.
 */
#include "app/views/tiles/CircleTileButtonView.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "app/views/controls/NakedIconButtonStyle.h"
#include "app/views/kit/Appearance.h"
#include "app/views/kit/ViewFonts.h"

namespace pellora {
namespace {

// The mini density uses a larger icon (32 against 30) and wider horizontal padding (6 against 3),
// and shows no title.
constexpr qreal kMiniIconSide = 32;
constexpr qreal kIconSide = 30;
constexpr qreal kSpacing = 5;
constexpr qreal kTitlePoints = 10.5;
constexpr qreal kMiniHorizontalPadding = 6;
constexpr qreal kHorizontalPadding = 3;
constexpr qreal kVerticalPadding = 6;
constexpr qreal kStoppedIconOpacity = 0.4;

QFont titleFont() {
  return ViewFonts::system(kTitlePoints, QFont::Medium);
}

}  // namespace

CircleTileButtonView::CircleTileButtonView(MenuBarAppItem item, const IconImage& icon,
                                           PanelDensityMode density, bool isHovered,
                                           ItemTileCallbacks callbacks, QWidget* parent)
    : ItemTileButton(std::move(item), icon, isHovered, std::move(callbacks), parent),
      density_(density),
      style_(new NakedIconButtonStyle(this, isHovered)) {
  setFont(titleFont());
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

qreal CircleTileButtonView::iconSide() const {
  return density_ == PanelDensityMode::miniIcons ? kMiniIconSide : kIconSide;
}

qreal CircleTileButtonView::iconOpacity() const {
  // Only a running item's icon is fully opaque; a stopped one is drawn at 0.4.
  return item().isRunning ? 1.0 : kStoppedIconOpacity;
}

qreal CircleTileButtonView::horizontalPadding() const {
  return density_ == PanelDensityMode::miniIcons ? kMiniHorizontalPadding : kHorizontalPadding;
}

QString CircleTileButtonView::shownTitle() const {
  if (!showsTitle()) {
    return {};
  }
  // Titles wider than 64 px are cut at the end with an ellipsis.
  return QFontMetricsF(font()).elidedText(QString::fromStdString(item().effectiveTitle()),
                                          Qt::ElideRight, kTitleMaximumWidth);
}

// Normal density with an 80 px title: width is max(30, min(80, 64)) = 64, plus 2×3 padding, giving
// 70. Height is 6×2 + 30 + 5 + the font height. Mini gives 44 by 44.
QSize CircleTileButtonView::sizeHint() const {
  qreal width = iconSide();
  qreal height = kVerticalPadding * 2 + iconSide();
  if (showsTitle()) {
    const QFontMetricsF metrics(font());
    const qreal titleWidth =
        std::min(metrics.horizontalAdvance(QString::fromStdString(item().effectiveTitle())),
                 kTitleMaximumWidth);
    width = std::max(width, titleWidth);
    height += kSpacing + metrics.height();
  }
  return QSize(static_cast<int>(std::ceil(width + horizontalPadding() * 2)),
               static_cast<int>(std::ceil(height)));
}

QSize CircleTileButtonView::minimumSizeHint() const {
  return sizeHint();
}

QPainterPath CircleTileButtonView::hitShape() const {
  QPainterPath shape;
  // The hit area is the content rectangle with its corners rounded at 11.
  shape.addRoundedRect(QRectF(contentRect()), kCornerRadius, kCornerRadius);
  return shape;
}

void CircleTileButtonView::hoverChanged() {
  style_->setIsHovered(isHovered());
}

void CircleTileButtonView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  style_->paint(painter, QRectF(contentRect()), [this](QPainter& p) { drawLabel(p); });
}

void CircleTileButtonView::drawLabel(QPainter& painter) const {
  const QRectF content(contentRect());
  const qreal side = iconSide();
  const QRectF iconRect(content.center().x() - side / 2, content.top() + kVerticalPadding, side,
                        side);
  drawIcon(painter, iconRect, iconOpacity());
  if (!showsTitle()) {
    return;
  }
  const QFontMetricsF metrics(font());
  // The title row spans the content's full width just below the icon and is drawn in primary while
  // hovered, secondary otherwise.
  const QRectF titleRect(content.left(), iconRect.bottom() + kSpacing, content.width(),
                         metrics.height());
  painter.setFont(font());
  painter.setPen(isHovered() ? Appearance::primary() : Appearance::secondary());
  painter.drawText(titleRect, Qt::AlignHCenter | Qt::AlignVCenter, shownTitle());
}

}  // namespace pellora
