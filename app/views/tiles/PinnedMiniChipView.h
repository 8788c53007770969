#pragma once

#include "app/views/tiles/ItemTileButton.h"

namespace pellora {

class NakedIconButtonStyle;

// The small chip of a pinned application in the panel: its icon only, lifting while hovered.
class PinnedMiniChipView final : public ItemTileButton {
 public:
  static constexpr qreal kIconSide = 24;
  static constexpr qreal kPadding = 5;
  static constexpr qreal kCornerRadius = 9;

  PinnedMiniChipView(MenuBarAppItem item, const IconImage& icon, bool isHovered,
                     ItemTileCallbacks callbacks, QWidget* parent = nullptr);

  qreal iconOpacity() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  QPainterPath hitShape() const override;
  void hoverChanged() override;
  void paintEvent(QPaintEvent* event) override;

 private:
  NakedIconButtonStyle* style_;
};

}  // namespace pellora
