#pragma once

#include <QObject>

class QAbstractScrollArea;
class QTimer;

namespace pellora {

// Scrolls the board while a dragged card is held near the top or bottom edge of its view, or
// beyond it, so that a zone out of view is reached in the same drag: the closer to the edge, the
// faster. The drag runs the toolkit's own event loop and hands its moves to whatever lies under
// the pointer, so the pointer is read on a timer rather than from the moves.
//
// Threading: main thread.
class KanbanAutoScroller final : public QObject {
 public:
  // Points from an edge where the scrolling starts, and the step at the edge and beyond it.
  static constexpr int kEdge = 48;
  static constexpr int kFastestStep = 18;
  static constexpr int kTickMilliseconds = 16;

  explicit KanbanAutoScroller(QAbstractScrollArea& area);

  // On while a card is dragged.
  void setActive(bool active);

 private:
  // The scroll for a pointer `y` points below the top of a view `height` tall; negative upwards.
  static int stepFor(int y, int height);
  void tick();

  QAbstractScrollArea& area_;
  QTimer* timer_;
};

}  // namespace pellora
