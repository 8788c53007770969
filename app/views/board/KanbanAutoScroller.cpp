/*
 * Moves the scroll area's vertical bar once per timer tick by a step computed from the pointer's
 * height in the viewport. The timer is the only driver, so setActive switches all scrolling on and
 * off.
 */
#include "app/views/board/KanbanAutoScroller.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace pellora {

KanbanAutoScroller::KanbanAutoScroller(QAbstractScrollArea& area)
    : QObject(&area), area_(area), timer_(new QTimer(this)) {
  timer_->setInterval(kTickMilliseconds);
  connect(timer_, &QTimer::timeout, this, [this] { tick(); });
}

void KanbanAutoScroller::setActive(bool active) {
  if (active) {
    timer_->start();
  } else {
    timer_->stop();
  }
}

int KanbanAutoScroller::stepFor(int y, int height) {
  const int intoTop = kEdge - y;
  const int intoBottom = y - (height - kEdge);
  const int into = std::max(intoTop, intoBottom);
  if (into <= 0) {
    return 0;
  }
  // Example: y 12 in a view 400 tall gives intoTop 36 and a step of 18*36/48 = 13, returned as
  // -13. For y -20 the product is 25, which is capped at 18.
  const int step = std::max(1, std::min(kFastestStep, kFastestStep * into / kEdge));
  return intoTop > 0 ? -step : step;
}

void KanbanAutoScroller::tick() {
  const QWidget& view = *area_.viewport();
  const QPoint pointer = view.mapFromGlobal(QCursor::pos());
  if (pointer.x() < 0 || pointer.x() >= view.width()) {
    return;
  }
  QScrollBar& bar = *area_.verticalScrollBar();
  bar.setValue(bar.value() + stepFor(pointer.y(), view.height()));
}

}  // namespace pellora
