/*
 * Draws a fixed-size header mark in one row: a status icon, a demi-bold name and a rounded badge
 * holding a number, all centred on the widget's vertical middle. setContent stores the three
 * values and asks for a new layout size. sizeHint measures them with the same fonts and spacings
 * that paintEvent steps through from left to right. setOpacity only changes how strongly
 * everything is painted.
 */
#include "app/views/panel/PanelProductMark.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "app/views/kit/Appearance.h"
#include "app/views/kit/PaintTarget.h"
#include "app/views/kit/ViewFonts.h"
#include "app/views/panel/PanelStatusIcon.h"

namespace pellora {
namespace {

constexpr qreal kSpacing = 6;
constexpr qreal kIconSide = 14;
constexpr qreal kNamePoints = 13;
constexpr qreal kBadgePoints = 10.5;
constexpr qreal kBadgeHorizontalPadding = 6;
constexpr qreal kBadgeVerticalPadding = 2;
constexpr qreal kBadgeFillOpacity = 0.08;

QFont nameFont() {
  return ViewFonts::system(kNamePoints, QFont::DemiBold);
}

QFont badgeFont() {
  return ViewFonts::system(kBadgePoints, QFont::Bold, ViewFonts::Design::rounded);
}

}  // namespace

PanelProductMark::PanelProductMark(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PanelProductMark::setContent(const std::string& statusIconKey, const QString& name,
                                  int count) {
  iconKey_ = statusIconKey;
  name_ = name;
  // The badge is the count's decimal text, so a count of 0 still shows "0" inside its capsule.
  badge_ = QString::number(count);
  // The size hint depends on the name and the badge, so the layout must be told before the
  // repaint.
  updateGeometry();
  update();
}

void PanelProductMark::setOpacity(qreal opacity) {
  opacity_ = opacity;
  update();
}

qreal PanelProductMark::nameWidth() const {
  return QFontMetricsF(nameFont()).horizontalAdvance(name_);
}

QSizeF PanelProductMark::badgeSize() const {
  const QFontMetricsF metrics(badgeFont());
  return QSizeF(metrics.horizontalAdvance(badge_) + kBadgeHorizontalPadding * 2,
                metrics.height() + kBadgeVerticalPadding * 2);
}

QSize PanelProductMark::sizeHint() const {
  const QSizeF badge = badgeSize();
  // For example, a name 80.3 wide and a one-digit badge 7 wide (19 with padding) give 14 + 6 +
  // 80.3 + 6 + 19 = 125.3, which rounds up to 126.
  const qreal width = kIconSide + kSpacing + nameWidth() + kSpacing + badge.width();
  const qreal height = std::max({kIconSide, QFontMetricsF(nameFont()).height(), badge.height()});
  return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
}

void PanelProductMark::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(opacity_);
  const qreal middle = height() / 2.0;
  const qreal deviceRatio = PaintTarget::pixelRatio(painter);
  painter.drawImage(
      QPointF(0, middle - kIconSide / 2),
      PanelStatusIcon::image(iconKey_, kIconSide, Appearance::secondary(), deviceRatio));
  // x advances by the same amounts that sizeHint adds, so each part lands where its width was
  // counted.
  qreal x = kIconSide + kSpacing;
  const QFontMetricsF nameMetrics(nameFont());
  painter.setFont(nameFont());
  painter.setPen(Appearance::primary());
  painter.drawText(
      QRectF(x, middle - nameMetrics.height() / 2, nameWidth() + 1, nameMetrics.height()),
      Qt::AlignLeft | Qt::AlignVCenter, name_);
  x += nameWidth() + kSpacing;
  const QSizeF badge = badgeSize();
  const QRectF capsule(x, middle - badge.height() / 2, badge.width(), badge.height());
  QPainterPath shape;
  // A radius of half the height rounds both ends fully into a capsule.
  shape.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
  painter.fillPath(shape, Appearance::withOpacity(Appearance::primary(), kBadgeFillOpacity));
  painter.setFont(badgeFont());
  painter.setPen(Appearance::secondary());
  painter.drawText(capsule, Qt::AlignCenter, badge_);
}

}  // namespace pellora
