#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QPainterPath>

#include "app/views/ItemTileCallbacks.h"
#include "core/icons/IconBitmap.h"
#include "core/model/MenuBarAppItem.h"

namespace pellora {

// What the three item tiles share: a button for one menu bar application whose click is the
// primary tap, whose pointer enter and leave report the hover, whose secondary click opens the
// item's context menu, and whose tooltip names the item and its live status. The hover itself is
// given by the owner, so a tile shows what the shared hover state says.
class ItemTileButton : public QAbstractButton {
 public:
  ItemTileButton(MenuBarAppItem item, const IconImage& icon, bool isHovered,
                 ItemTileCallbacks callbacks, QWidget* parent);

  const MenuBarAppItem& item() const { return item_; }
  const ItemTileCallbacks& callbacks() const { return callbacks_; }
  bool isHovered() const { return isHovered_; }
  void setIsHovered(bool hovered);

 protected:
  // The shape that takes clicks, in widget coordinates.
  virtual QPainterPath hitShape() const = 0;
  virtual void hoverChanged() {}

  // Draws the icon into `target` with high-quality scaling.
  void drawIcon(QPainter& painter, const QRectF& target, qreal opacity) const;

  bool hitButton(const QPoint& position) const override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  MenuBarAppItem item_;
  QImage icon_;
  ItemTileCallbacks callbacks_;
  bool isHovered_;
};

}  // namespace pellora
