/*
 * Implements the shared tile button. Construction sets up translucent, hover-aware painting and
 * takes the tooltip and accessible name from the item. It also routes clicked to the primary-tap
 * callback. Pointer enter and leave only report through onHoverChanged, and the drawn hover
 * changes when the owner calls setIsHovered. Clicks count only inside the subclass's hitShape.
 */
#include "app/views/ItemTileButton.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

#include "app/views/IconImages.h"
#include "app/views/ItemContextMenu.h"

namespace pellora {

ItemTileButton::ItemTileButton(MenuBarAppItem item, const IconImage& icon, bool isHovered,
                               ItemTileCallbacks callbacks, QWidget* parent)
    : QAbstractButton(parent),
      item_(std::move(item)),
      icon_(IconImages::image(icon)),
      callbacks_(std::move(callbacks)),
      isHovered_(isHovered) {
  setAttribute(Qt::WA_TranslucentBackground);
  // WA_Hover makes Qt deliver hover events, so subclasses can react to the pointer without mouse
  // tracking.
  setAttribute(Qt::WA_Hover);
  setFocusPolicy(Qt::NoFocus);
  setToolTip(QString::fromStdString(ItemContextMenu::tooltip(item_)));
  setAccessibleName(QString::fromStdString(item_.effectiveTitle()));
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (callbacks_.onPrimaryTap) {
      callbacks_.onPrimaryTap();
    }
  });
}

void ItemTileButton::setIsHovered(bool hovered) {
  // A repeated value returns early, so hoverChanged and the repaint run only on a real change.
  if (hovered == isHovered_) {
    return;
  }
  isHovered_ = hovered;
  // The subclass hook runs before the repaint, so it can update any hover animation first.
  hoverChanged();
  update();
}

void ItemTileButton::drawIcon(QPainter& painter, const QRectF& target, qreal opacity) const {
  // A tile without a decoded icon simply draws nothing here.
  if (icon_.isNull()) {
    return;
  }
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Multiplies with the painter's current opacity, so a faded tile fades its icon too.
  painter.setOpacity(painter.opacity() * opacity);
  painter.drawImage(target, icon_);
  painter.restore();
}

bool ItemTileButton::hitButton(const QPoint& position) const {
  return hitShape().contains(QPointF(position));
}

void ItemTileButton::enterEvent(QEnterEvent* event) {
  QAbstractButton::enterEvent(event);
  if (callbacks_.onHoverChanged) {
    callbacks_.onHoverChanged(true);
  }
}

void ItemTileButton::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  if (callbacks_.onHoverChanged) {
    callbacks_.onHoverChanged(false);
  }
}

void ItemTileButton::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = ItemContextMenu::itemContextMenu(item_, callbacks_, this);
  // The menu is parented to the tile, and popup returns at once instead of blocking like exec.
  menu->popup(event->globalPos());
  event->accept();
}

}  // namespace pellora
