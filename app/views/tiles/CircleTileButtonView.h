#pragma once

#include "app/views/tiles/ItemTileButton.h"
#include "core/model/PanelDensityMode.h"

namespace pellora {

class NakedIconButtonStyle;

// The round icon tile of the panel's grids: the icon, and below it the title except in the
// densest layout; it lifts while hovered. A stopped application's icon is drawn faded.
class CircleTileButtonView final : public ItemTileButton {
 public:
  static constexpr qreal kCornerRadius = 11;
  static constexpr qreal kTitleMaximumWidth = 64;

  CircleTileButtonView(MenuBarAppItem item, const IconImage& icon, PanelDensityMode density,
                       bool isHovered, ItemTileCallbacks callbacks, QWidget* parent = nullptr);

  PanelDensityMode density() const { return density_; }
  bool showsTitle() const { return density_ != PanelDensityMode::miniIcons; }
  qreal iconSide() const;
  qreal iconOpacity() const;
  // The title as drawn: the whole title or its start with an ellipsis; empty when not shown.
  QString shownTitle() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  QPainterPath hitShape() const override;
  void hoverChanged() override;
  void paintEvent(QPaintEvent* event) override;

 private:
  qreal horizontalPadding() const;
  void drawLabel(QPainter& painter) const;

  PanelDensityMode density_;
  NakedIconButtonStyle* style_;
};

}  // namespace pellora
