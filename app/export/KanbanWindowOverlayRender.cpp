/*
 * Paints a screenshot frame in layers: a dark rounded window, then the settings view rendered
 * offscreen and clipped to the window's outline, then a light rim, then three window buttons. The
 * constructor detaches the view and lays it out at the window's size without showing it. Each
 * paint renders the view again to an image at the target's pixel ratio. The order of these steps
 * keeps the rim and buttons above the content.
 */
#include "app/export/KanbanWindowOverlayRender.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>

#include "app/views/kit/HeadlessRender.h"
#include "app/views/kit/PaintTarget.h"

namespace pellora {
namespace {

constexpr qreal kCornerRadius = 14;
// Equal red, green and blue at 0.14 give a dark grey window body.
constexpr qreal kWindowWhiteLevel = 0.14;
constexpr qreal kRimAlpha = 0.14;
constexpr qreal kRimWidth = 0.8;

// The close, minimise and zoom buttons over the top-left corner.
constexpr qreal kButtonDiameter = 12;
constexpr qreal kButtonSpacing = 8;
constexpr qreal kButtonsLeading = 18;
constexpr qreal kButtonsTop = 16;
constexpr qreal kButtonRimAlpha = 0.2;
constexpr qreal kButtonRimWidth = 0.5;
struct Rgb {
  float red, green, blue;
};
constexpr std::array<Rgb, 3> kButtonColours{{
    {1.0f, 0.37f, 0.34f},
    {1.0f, 0.74f, 0.18f},
    {0.16f, 0.78f, 0.25f},
}};

QColor withAlpha(QColor colour, qreal alpha) {
  colour.setAlphaF(alpha);
  return colour;
}

// A stroke that stays inside `rect`, like a border drawn on the inner side of a shape.
QRectF insetForStroke(const QRectF& rect, qreal width) {
  // Half the width is taken off each side, so a 0.8 stroke drawn centred on the inset edge just
  // reaches the rect's edge: 836 wide becomes 835.2.
  return rect.adjusted(width / 2, width / 2, -width / 2, -width / 2);
}

void paintWindowButtons(QPainter& painter, QPointF topLeft) {
  for (std::size_t index = 0; index < kButtonColours.size(); ++index) {
    const Rgb& rgb = kButtonColours[index];
    // Buttons are spaced 20 points apart: their left edges sit 18, 38 and 58 points from the
    // window's left (26, 46 and 66 in the widget), 16 points below its top.
    const QRectF circle(topLeft.x() + kButtonsLeading +
                            static_cast<qreal>(index) * (kButtonDiameter + kButtonSpacing),
                        topLeft.y() + kButtonsTop, kButtonDiameter, kButtonDiameter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(rgb.red, rgb.green, rgb.blue));
    painter.drawEllipse(circle);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(withAlpha(Qt::black, kButtonRimAlpha), kButtonRimWidth));
    // The rim is inset so its 0.5-wide outline stays within the filled circle.
    painter.drawEllipse(insetForStroke(circle, kButtonRimWidth));
  }
}

}  // namespace

KanbanWindowOverlayRender::KanbanWindowOverlayRender(QWidget* settingsView, QWidget* parent)
    : QWidget(parent), settingsView_(settingsView) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAutoFillBackground(false);
  setFixedSize(kTotalWidth, kTotalHeight);
  if (settingsView_) {
    // Unparented so a former parent no longer draws or deletes it, leaving settingsView_ as its
    // only owner.
    settingsView_->setParent(nullptr);
    settingsView_->setAttribute(Qt::WA_TranslucentBackground);
    // Laid out at 836 x 560 so the rendered image matches the window's outline.
    HeadlessRender::prepareShown(*settingsView_, QSize(kWindowWidth, kWindowHeight));
  }
}

KanbanWindowOverlayRender::~KanbanWindowOverlayRender() = default;

void KanbanWindowOverlayRender::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF window(kPadding, kPadding, kWindowWidth, kWindowHeight);
  QPainterPath outline;
  outline.addRoundedRect(window, kCornerRadius, kCornerRadius);
  painter.fillPath(outline,
                   QColor::fromRgbF(kWindowWhiteLevel, kWindowWhiteLevel, kWindowWhiteLevel));
  // Drawn between the fill and the rim, so the rim and buttons cover the content's edges.
  paintContent(painter, outline);
  QPainterPath rim;
  // The corner radius shrinks by half the rim width to follow the inset rectangle: 14 - 0.4 =
  // 13.6.
  rim.addRoundedRect(insetForStroke(window, kRimWidth), kCornerRadius - kRimWidth / 2,
                     kCornerRadius - kRimWidth / 2);
  painter.strokePath(rim, QPen(withAlpha(Qt::white, kRimAlpha), kRimWidth));
  paintWindowButtons(painter, window.topLeft());
}

void KanbanWindowOverlayRender::paintContent(QPainter& painter, const QPainterPath& outline) {
  if (!settingsView_) {
    return;
  }
  // Drawn at the resolution of whatever this frame is being drawn into.
  const qreal scale = std::max(PaintTarget::pixelRatio(painter), devicePixelRatioF());
  const QImage content = HeadlessRender::render(*settingsView_, scale);
  painter.save();
  painter.setClipPath(outline);
  // Fills the 836 x 560 box at (8, 8); the clip then trims the image to the rounded corners.
  painter.drawImage(outline.boundingRect(), content);
  painter.restore();
}

}  // namespace pellora
