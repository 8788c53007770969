/*
 * Shows a panel view with kCutAway trimmed from every edge. The view is made a child that extends
 * beyond this widget on all four sides, and Qt's clipping of children to their parent hides the
 * border. Size hints are the view's own hints minus twice the cut.
 */
#include "app/export/PanelOverlayRender.h"

#include <QResizeEvent>

namespace pellora {

PanelOverlayRender::PanelOverlayRender(QWidget* panelView, QWidget* parent)
    : QWidget(parent), panelView_(panelView) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAutoFillBackground(false);
  if (panelView_) {
    panelView_->setParent(this);
  }
}

QSize PanelOverlayRender::sizeHint() const {
  if (!panelView_) {
    return {};
  }
  return panelView_->sizeHint() - QSize(2 * kCutAway, 2 * kCutAway);
}

int PanelOverlayRender::heightForWidth(int width) const {
  if (!panelView_) {
    return -1;
  }
  const int contentWidth = width + 2 * kCutAway;
  const int contentHeight = panelView_->hasHeightForWidth()
                                ? panelView_->heightForWidth(contentWidth)
                                : panelView_->sizeHint().height();
  // A negative height from the view means none is known. Otherwise both cuts are removed: content
  // 300 high with a cut of 10 gives 280.
  return contentHeight < 0 ? -1 : contentHeight - 2 * kCutAway;
}

void PanelOverlayRender::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (panelView_) {
    // Children are clipped to their parent: what lies beyond the frame is not drawn.
    panelView_->setGeometry(rect().adjusted(-kCutAway, -kCutAway, kCutAway, kCutAway));
  }
}

}  // namespace pellora
