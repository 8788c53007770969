#pragma once

#include "app/views/motion/AnimatedValue.h"
#include "app/views/tiles/ItemTileButton.h"
#include "core/model/PanelDensityMode.h"

namespace pellora {

class TactilePillButtonStyle;

// The featured card: a wide glass pill with the icon, the title and the live status, filling its
// grid column. It grows a little while hovered and gives way while pressed.
class LargePillCardView final : public ItemTileButton {
 public:
  static constexpr qreal kHeight = 42;
  static constexpr qreal kCornerRadius = 13;
  static constexpr qreal kHoveredScale = 1.02;

  // `density` is carried for symmetry with the other tiles; the card looks the same in all.
  LargePillCardView(MenuBarAppItem item, const IconImage& icon, PanelDensityMode density,
                    bool isHovered, ItemTileCallbacks callbacks, QWidget* parent = nullptr);

  qreal iconOpacity() const;
  qreal currentScale() const { return scale_.value(); }
  // How far the glass surface is into its hover look, 0 to 1, as it is drawn now.
  qreal glassHover() const { return glassHover_.value(); }
  // The title as drawn at the current width.
  QString shownTitle() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  QPainterPath hitShape() const override;
  void hoverChanged() override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QRectF textRect() const;
  void drawLabel(QPainter& painter) const;

  TactilePillButtonStyle* style_;
  AnimatedValue scale_;
  AnimatedValue glassHover_;
  QFont titleFont_;
  QFont statusFont_;
};

}  // namespace pellora
