/*
 * Shows a message in a dark capsule sized to its text and animates its opacity. setMessage with
 * text resizes, shows and raises the widget and fades it in. An empty optional fades it out and
 * keeps the last text. paintEvent draws everything at the animated opacity.
 */
#include "app/views/panel/PanelToastOverlay.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "app/views/kit/ViewFonts.h"

namespace pellora {
namespace {

constexpr qreal kTextPoints = 11.5;
constexpr qreal kHorizontalPadding = 14;
constexpr qreal kVerticalPadding = 8;
constexpr qreal kBackgroundOpacity = 0.82;
const Transition kAppear = Transition::easeOut(0.18);
const Transition kFade = Transition::easeOut(0.25);

QFont toastFont() {
  return ViewFonts::system(kTextPoints, QFont::Medium);
}

}  // namespace

PanelToastOverlay::PanelToastOverlay(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  hide();
}

void PanelToastOverlay::setMessage(const std::optional<std::string>& message) {
  // Handed to each animation; once both the current opacity and its target are at zero or below,
  // the widget hides, so a fade-in started during a fade-out is not hidden.
  const auto repaint = [this] {
    update();
    if (opacity_.value() <= 0 && opacity_.target() <= 0) {
      hide();
    }
  };
  if (message) {
    text_ = QString::fromStdString(*message);
    // Sized before showing so the widget appears at the new text's size, 28 wider and 16 taller
    // than the text.
    resize(sizeHint());
    show();
    raise();
    opacity_.animateTo(1, kAppear, this, repaint);
  } else {
    opacity_.animateTo(0, kFade, this, repaint);
  }
  update();
}

QSize PanelToastOverlay::sizeHint() const {
  const QFontMetricsF metrics(toastFont());
  return QSize(
      static_cast<int>(std::ceil(metrics.horizontalAdvance(text_) + kHorizontalPadding * 2)),
      static_cast<int>(std::ceil(metrics.height() + kVerticalPadding * 2)));
}

void PanelToastOverlay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(opacity_.value());
  QPainterPath capsule;
  const QRectF bounds(rect());
  capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
  painter.fillPath(capsule, QColor::fromRgbF(0.1f, 0.1f, 0.1f, kBackgroundOpacity));
  painter.setFont(toastFont());
  painter.setPen(Qt::white);
  // The panel narrows a long message to the card; it ends in an ellipsis rather than spilling.
  const QRectF textRect = bounds.adjusted(kHorizontalPadding, 0, -kHorizontalPadding, 0);
  painter.drawText(textRect, Qt::AlignCenter,
                   QFontMetricsF(toastFont()).elidedText(text_, Qt::ElideRight, textRect.width()));
}

}  // namespace pellora
