/*
 * Makes a card widget that holds a bold title, a wrapped subtitle and a content layout for the
 * caller's controls, all on a painted rounded surface. paintCard is static, so other widgets can
 * draw the same surface. It paints the shadow first, then the fill and border. The dark scheme has
 * a stronger shadow and border, and a translucent white fill in place of opaque white.
 */
#include "app/views/controls/SettingsGroupCard.h"

#include <QBoxLayout>
#include <QPainter>

#include "app/views/kit/Appearance.h"
#include "app/views/kit/SurfacePainter.h"
#include "app/views/kit/ViewLabel.h"

namespace pellora {
namespace {

constexpr int kPadding = 16;
constexpr int kSpacing = 12;
constexpr int kHeadingSpacing = 1;
constexpr qreal kTitlePoints = 13.5;
constexpr qreal kSubtitlePoints = 11;
constexpr qreal kFillDark = 0.045;
constexpr qreal kShadowDark = 0.16;
constexpr qreal kShadowLight = 0.035;
constexpr qreal kShadowRadius = 5;
constexpr qreal kShadowOffsetY = 2;
constexpr qreal kBorderDark = 0.10;
constexpr qreal kBorderLight = 0.065;
constexpr qreal kBorderWidth = 0.8;
// Room for the shadow inside the widget.
constexpr int kShadowMargin = 4;

}  // namespace

SettingsGroupCard::SettingsGroupCard(QWidget* parent) : QWidget(parent) {
  title_ = new ViewLabel({kTitlePoints, QFont::Bold}, &Appearance::primary);
  subtitle_ = new ViewLabel({kSubtitlePoints}, &Appearance::secondary);
  subtitle_->setLines(ViewLabel::Lines::wrapped);
  auto* outer = new QVBoxLayout(this);
  // The extra bottom margin matches the strip kept free for the shadow. The card surface stops
  // kShadowMargin short of the widget's bottom, so the content must stop there as well.
  outer->setContentsMargins(kPadding, kPadding, kPadding, kPadding + kShadowMargin);
  outer->setSpacing(kSpacing);
  auto* heading = new QVBoxLayout;
  heading->setSpacing(kHeadingSpacing);
  heading->addWidget(title_);
  heading->addWidget(subtitle_);
  outer->addLayout(heading);
  content_ = new QVBoxLayout;
  content_->setContentsMargins(0, 0, 0, 0);
  outer->addLayout(content_);
}

void SettingsGroupCard::setTexts(const std::string& title, const std::string& subtitle) {
  title_->setText(title);
  subtitle_->setText(subtitle);
}

void SettingsGroupCard::paintCard(QPainter& painter, const QRectF& rect, qreal radius) {
  const bool dark = Appearance::colorScheme() == ColorScheme::dark;
  const QPainterPath shape = SurfacePainter::roundedRect(rect, radius);
  // The shadow goes down before the surface, so the fill covers whatever part of it falls inside
  // the shape.
  SurfacePainter::paintShadow(
      painter, shape,
      {Appearance::withOpacity(Qt::black, dark ? kShadowDark : kShadowLight), kShadowRadius,
       kShadowOffsetY});
  SurfacePainter::paint(
      painter, shape, dark ? Appearance::withOpacity(Qt::white, kFillDark) : QColor(Qt::white),
      Appearance::withOpacity(Appearance::primary(), dark ? kBorderDark : kBorderLight),
      kBorderWidth);
}

void SettingsGroupCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Only the bottom is shortened. The top and sides reach the widget's edges, leaving the spare
  // room below the card, where the shadow is offset.
  paintCard(painter, QRectF(rect()).adjusted(0, 0, 0, -kShadowMargin), kRadius);
}

}  // namespace pellora
