#pragma once

#include <QWidget>

namespace pellora {

// Frames the panel's content for a screenshot: the transparent shadow margin around the panel
// card is cut away but for a thin border of 8 points, on a clear background. The width given to
// the frame is the card's width plus 16 points; its height follows the content.
class PanelOverlayRender final : public QWidget {
 public:
  // The transparent margin the panel's content keeps around its card for the shadow.
  static constexpr int kOuterShadowPadding = 44;
  // What is left of that margin on each side of the image.
  static constexpr int kImageMargin = 8;

  // Takes ownership of `panelView`.
  explicit PanelOverlayRender(QWidget* panelView, QWidget* parent = nullptr);

  QWidget* panelView() const { return panelView_; }

  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // How far the content reaches beyond the frame on each side.
  static constexpr int kCutAway = kOuterShadowPadding - kImageMargin;

  QWidget* panelView_;
};

}  // namespace pellora
