#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QPainterPath>

#include "app/views/tiles/ItemTileCallbacks.h"
#include "core/base/IconBitmap.h"
#include "core/model/MenuBarAppItem.h"

namespace pellora {

// What the three item tiles share: a button for one menu bar application whose click is the
// primary tap, whose pointer enter and leave report the hover, whose secondary click opens the
// item's context menu, whose middle click and wheel go to the item when the owner says so (see
// ItemTileCallbacks), and whose tooltip names the item and its live status. The hover itself is
// given by the owner, so a tile shows what the shared hover state says.
//
// A hovered tile grows, rises and casts a deeper shadow beyond its laid-out size. So that none of
// that is cut off, the widget reaches `kOverflow` beyond the size it asks its layout for on
// every side (the panel's grid places it so), draws its tile in `contentRect()`, and counts the
// pointer as over the tile only inside that rectangle. Where that margin lies over a neighbour,
// the tile masks it off while it rests (the grid says where); hovered, it is shown whole, on top.
class ItemTileButton : public QAbstractButton {
 public:
  static constexpr int kOverflow = 8;
  ItemTileButton(MenuBarAppItem item, const IconImage& icon, bool isHovered,
                 ItemTileCallbacks callbacks, QWidget* parent);

  const MenuBarAppItem& item() const { return item_; }
  const ItemTileCallbacks& callbacks() const { return callbacks_; }
  bool isHovered() const { return isHovered_; }
  void setIsHovered(bool hovered);
  // Where the tile is drawn: the widget without its overflow margin.
  QRect contentRect() const;

 protected:
  // The shape that takes clicks, in widget coordinates.
  virtual QPainterPath hitShape() const = 0;
  virtual void hoverChanged() {}

  // Draws the icon into `target` with high-quality scaling, marked when the item asks for
  // attention.
  void drawIcon(QPainter& painter, const QRectF& target, qreal opacity) const;

  bool event(QEvent* event) override;
  bool hitButton(const QPoint& position) const override;
  void enterEvent(QEnterEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void setPointerInside(bool inside);
  void applyMask();
  static void drawAttentionMark(QPainter& painter, const QRectF& icon);

  MenuBarAppItem item_;
  QImage icon_;
  ItemTileCallbacks callbacks_;
  bool isHovered_;
  bool isPointerInside_ = false;
  bool isMiddlePressed_ = false;
};

}  // namespace pellora
