#pragma once

class QAbstractScrollArea;

namespace pellora {

// Scroll bars that lie over a scroll area's content instead of beside it, thin and shown while
// the content scrolls or the pointer is over them. The content keeps its width when it starts
// to scroll, so a grid of cards keeps its columns and no card moves away under the pointer; the
// bar can still be dragged.
class OverlayScrollBars final {
 public:
  static void apply(QAbstractScrollArea& area);
};

}  // namespace pellora
