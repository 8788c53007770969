/*
 * Keeps a thin, click-through capsule on an overlay widget, aligned with the right strip of a
 * scroll view, and sizes and places the capsule from a scroll bar's range, page step and value.
 * The constructor filters move, resize, show and hide events of the scroll view and its ancestors
 * below the overlay, and follow re-places the widget on each of them. Bar signals only trigger a
 * repaint, and knobRect computes the capsule at paint time.
 */
#include "app/views/panel/PanelScrollIndicator.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <algorithm>

#include "app/views/kit/Appearance.h"

namespace pellora {

PanelScrollIndicator::PanelScrollIndicator(const QScrollBar& bar, QWidget& scrollView,
                                           QWidget& overlay, int strip, QMargins inset)
    : QWidget(&overlay), bar_(bar), scrollView_(scrollView), strip_(strip), inset_(inset) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_TranslucentBackground);
  for (QWidget* moving = &scrollView; moving && moving != &overlay;
       moving = moving->parentWidget()) {
    moving->installEventFilter(this);
  }
  connect(&bar, &QScrollBar::valueChanged, this, [this] { update(); });
  connect(&bar, &QScrollBar::rangeChanged, this, [this] { update(); });
  follow();
}

void PanelScrollIndicator::follow() {
  const QRect track = scrollView_.rect() - inset_;
  const QPoint topLeft =
      scrollView_.mapTo(parentWidget(), QPoint(track.right() + 1 - strip_, track.top()));
  setGeometry(topLeft.x(), topLeft.y(), strip_, track.height());
  setVisible(scrollView_.isVisibleTo(parentWidget()));
  raise();
}

bool PanelScrollIndicator::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
      follow();
      break;
    default:
      break;
  }
  return false;
}

QRectF PanelScrollIndicator::knobRect() const {
  const qreal range = bar_.maximum() - bar_.minimum();
  if (range <= 0 || height() <= 0) {
    return {};
  }
  const qreal track = height() - kWidth;
  const qreal total = range + bar_.pageStep();
  // With a height of 200, the track is 197; a range of 300 and a page step of 100 give a length of
  // 197 × 100 / 400 = 49.25, within [24, 197]. At value 150, the travel of 147.75 puts the top at
  // 1.5 + 73.875 = 75.375.
  const qreal length = std::clamp(track * bar_.pageStep() / total, kMinimumLength, track);
  const qreal travel = track - length;
  const qreal top = kWidth / 2 + travel * (bar_.value() - bar_.minimum()) / range;
  return QRectF((width() - kWidth) / 2, top, kWidth, length);
}

void PanelScrollIndicator::paintEvent(QPaintEvent*) {
  const QRectF knob = knobRect();
  if (knob.isEmpty()) {
    return;
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath capsule;
  capsule.addRoundedRect(knob, kWidth / 2, kWidth / 2);
  painter.fillPath(capsule, Appearance::withOpacity(Appearance::primary(), kOpacity));
}

}  // namespace pellora
