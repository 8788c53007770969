/*
 * Sizes and draws the large card. The width it asks for follows the full title in the title font,
 * and its height is fixed. Painting scales the content rectangle about its centre by an animated
 * factor, draws the glass surface along hitShape, then lets the pill style paint around drawLabel.
 * hoverChanged moves both animations toward their hovered or resting values with the same spring,
 * and each step calls update(). The label is the icon with a soft shadow beneath it, then the
 * title and, when there is one, the live status, centred together as a block in textRect().
 */
#include "app/views/tiles/LargePillCardView.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "app/views/controls/TactilePillButtonStyle.h"
#include "app/views/kit/Appearance.h"
#include "app/views/kit/DropShadow.h"
#include "app/views/kit/GlassSubtleSurface.h"
#include "app/views/kit/PaintTarget.h"
#include "app/views/kit/ViewFonts.h"

namespace pellora {
namespace {

constexpr qreal kIconSide = 26;
constexpr qreal kSpacing = 9;
constexpr qreal kTextSpacing = 1;
constexpr qreal kHorizontalPadding = 11;
constexpr qreal kMinimumTrailingSpace = 2;
constexpr qreal kTitlePoints = 12.5;
constexpr qreal kStatusPoints = 10;
constexpr qreal kStoppedIconOpacity = 0.42;
constexpr qreal kIconShadowOpacity = 0.12;
constexpr qreal kIconShadowRadius = 1.5;
constexpr qreal kIconShadowOffsetY = 0.8;
const Transition kHoverTransition = Transition::spring(0.22, 0.74);

}  // namespace

LargePillCardView::LargePillCardView(MenuBarAppItem item, const IconImage& icon, PanelDensityMode,
                                     bool isHovered, ItemTileCallbacks callbacks, QWidget* parent)
    : ItemTileButton(std::move(item), icon, isHovered, std::move(callbacks), parent),
      style_(new TactilePillButtonStyle(this)),
      scale_(isHovered ? kHoveredScale : 1.0),
      glassHover_(isHovered ? 1.0 : 0.0),
      titleFont_(ViewFonts::system(kTitlePoints, QFont::DemiBold)),
      statusFont_(ViewFonts::system(kStatusPoints, QFont::Medium, ViewFonts::Design::rounded)) {
  // Expanding width fills the grid column; the height stays kHeight.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

qreal LargePillCardView::iconOpacity() const {
  return item().isRunning ? 1.0 : kStoppedIconOpacity;
}

QSize LargePillCardView::sizeHint() const {
  const qreal title =
      QFontMetricsF(titleFont_).horizontalAdvance(QString::fromStdString(item().effectiveTitle()));
  // For example, 11 * 2 + 26 + 9 + 2 = 59 plus a title advance of 80.3 gives 139.3, rounded up to
  // 140. The status line does not widen the card, and the grid adds kOverflow outside this size.
  const qreal width = kHorizontalPadding * 2 + kIconSide + kSpacing + title + kMinimumTrailingSpace;
  return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(kHeight));
}

QSize LargePillCardView::minimumSizeHint() const {
  // 48 wide: padding and icon only, with the title elided to nothing.
  return QSize(static_cast<int>(kHorizontalPadding * 2 + kIconSide), static_cast<int>(kHeight));
}

QPainterPath LargePillCardView::hitShape() const {
  QPainterPath shape;
  shape.addRoundedRect(QRectF(contentRect()), kCornerRadius, kCornerRadius);
  return shape;
}

void LargePillCardView::hoverChanged() {
  // Both values use the same transition, so growth and glass stay in step.
  scale_.animateTo(isHovered() ? kHoveredScale : 1.0, kHoverTransition, this, [this] { update(); });
  glassHover_.animateTo(isHovered() ? 1.0 : 0.0, kHoverTransition, this, [this] { update(); });
}

QRectF LargePillCardView::textRect() const {
  const QRectF content(contentRect());
  // The text starts 46 points into the content. For example, content spanning x 8 to 148 gives
  // left 54 and width 148 - 54 - 13 = 81; the width is clamped at zero on narrow cards.
  const qreal left = content.left() + kHorizontalPadding + kIconSide + kSpacing;
  return QRectF(
      left, content.top(),
      std::max<qreal>(0, content.right() - left - kHorizontalPadding - kMinimumTrailingSpace),
      content.height());
}

QString LargePillCardView::shownTitle() const {
  // Elided to textRect's width, the same width drawLabel uses, so this is the title that appears.
  return QFontMetricsF(titleFont_)
      .elidedText(QString::fromStdString(item().effectiveTitle()), Qt::ElideRight,
                  textRect().width());
}

void LargePillCardView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Scaling about the centre spreads growth evenly. At 1.02, a 140-wide content grows by 2.8, that
  // is 1.4 on each side, well within the 8-point overflow margin.
  const QPointF centre = QRectF(contentRect()).center();
  painter.translate(centre);
  painter.scale(scale_.value(), scale_.value());
  painter.translate(-centre);
  GlassSubtleSurface::paint(painter, hitShape(), glassHover_.value(), false);
  style_->paint(painter, QRectF(contentRect()), [this](QPainter& p) { drawLabel(p); });
}

void LargePillCardView::drawLabel(QPainter& painter) const {
  const QRectF content(contentRect());
  const QRectF iconRect(content.left() + kHorizontalPadding, content.center().y() - kIconSide / 2,
                        kIconSide, kIconSide);
  {
    // The icon is rendered into an offscreen image at the painter's pixel ratio so its silhouette
    // can cast the shadow; at ratio 2, the 26-point icon becomes a 52 x 52 image.
    const qreal ratio = PaintTarget::pixelRatio(painter);
    QImage silhouette((iconRect.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    silhouette.setDevicePixelRatio(ratio);
    silhouette.fill(Qt::transparent);
    QPainter inner(&silhouette);
    inner.setRenderHint(QPainter::SmoothPixmapTransform);
    // Drawn at full opacity inside; the stopped fade at the next step applies to shadow and icon
    // together.
    drawIcon(inner, QRectF(QPointF(0, 0), iconRect.size()), 1.0);
    inner.end();
    painter.save();
    painter.setOpacity(painter.opacity() * iconOpacity());
    DropShadow::paint(painter, silhouette, iconRect.topLeft(),
                      Appearance::withOpacity(Qt::black, kIconShadowOpacity), kIconShadowRadius,
                      QPointF(0, kIconShadowOffsetY));
    // Drawn after the shadow so the icon sits over it.
    painter.drawImage(iconRect.topLeft(), silhouette);
    painter.restore();
  }
  const QRectF text = textRect();
  const QFontMetricsF titleMetrics(titleFont_);
  const auto status = item().cleanLiveStatus();
  const QFontMetricsF statusMetrics(statusFont_);
  // For example, a title 16 high and a status 13 high make a block of 30, so the title line starts
  // 15 above the text centre; without a status the title alone is centred.
  const qreal blockHeight =
      titleMetrics.height() + (status ? kTextSpacing + statusMetrics.height() : 0);
  QRectF line(text.left(), text.center().y() - blockHeight / 2, text.width(),
              titleMetrics.height());
  painter.setFont(titleFont_);
  // A stopped item's title is drawn in the secondary colour.
  painter.setPen(item().isRunning ? Appearance::primary() : Appearance::secondary());
  painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, shownTitle());
  if (status) {
    // The status sits 1 point below the title and is elided to the same width.
    line = QRectF(text.left(), line.bottom() + kTextSpacing, text.width(), statusMetrics.height());
    painter.setFont(statusFont_);
    painter.setPen(Appearance::secondary());
    painter.drawText(
        line, Qt::AlignLeft | Qt::AlignVCenter,
        statusMetrics.elidedText(QString::fromStdString(*status), Qt::ElideRight, line.width()));
  }
}

}  // namespace pellora
