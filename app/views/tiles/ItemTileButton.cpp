/*
 * Implements the button shared by the item tiles. It keeps the item, its icon image and its
 * callbacks, and maps Qt mouse, wheel and context-menu events onto those callbacks. Subclasses
 * supply the shape, the hover look and the painting through hitShape(), hoverChanged() and
 * drawIcon(). The owner pushes the hover in through setIsHovered, which raises the tile and lifts
 * its resting mask. Pointer presence is reported separately through onHoverChanged and counts only
 * inside contentRect(). The resting mask arrives from the grid as a dynamic property, and event()
 * reapplies it each time that property changes.
 */
#include "app/views/tiles/ItemTileButton.h"

#include <QContextMenuEvent>
#include <QDynamicPropertyChangeEvent>
#include <QEnterEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "app/views/kit/Appearance.h"
#include "app/views/kit/FlexibleGridLayout.h"
#include "app/views/kit/IconImages.h"
#include "app/views/tiles/ItemContextMenu.h"

namespace pellora {
namespace {

// For example, a 26-wide icon gets a 7.8 dot; a 20-wide icon would get 6, which the minimum raises
// to 7.
constexpr qreal kAttentionDotShare = 0.3;
constexpr qreal kAttentionDotMinimumSide = 7;

}  // namespace

ItemTileButton::ItemTileButton(MenuBarAppItem item, const IconImage& icon, bool isHovered,
                               ItemTileCallbacks callbacks, QWidget* parent)
    : QAbstractButton(parent),
      item_(std::move(item)),
      icon_(IconImages::image(icon)),
      callbacks_(std::move(callbacks)),
      isHovered_(isHovered) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_Hover);
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(true);
  // Tells the grid how far the widget reaches beyond the size it asks for, so the grid can place
  // it kOverflow outside its cell.
  setProperty(FlexibleGridLayout::kOverflowProperty, kOverflow);
  setToolTip(QString::fromStdString(ItemContextMenu::tooltip(item_)));
  setAccessibleName(QString::fromStdString(item_.effectiveTitle()));
  // clicked only follows a press and release that hitButton accepts, so a click in the overflow
  // margin or outside hitShape is no tap.
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (callbacks_.onPrimaryTap) {
      callbacks_.onPrimaryTap();
    }
  });
}

void ItemTileButton::setIsHovered(bool hovered) {
  if (hovered == isHovered_) {
    return;
  }
  isHovered_ = hovered;
  // Raising happens only as hovering starts, so the grown tile is drawn over its siblings; at rest
  // the mask keeps it to its own room.
  if (hovered) {
    raise();
  }
  applyMask();
  // The subclass hook runs after isHovered_ and the mask are updated, so it reads the new state.
  hoverChanged();
  update();
}

// At rest the tile keeps to the room its grid leaves it beside its neighbours, so the pointer
// over their edges is theirs; hovered, it grows over them and is drawn whole, on top.
void ItemTileButton::applyMask() {
  const QRegion resting = property(FlexibleGridLayout::kRestingMaskProperty).value<QRegion>();
  // Without a resting region from the grid, the widget stays unmasked.
  if (isHovered_ || resting.isEmpty()) {
    clearMask();
  } else {
    setMask(resting);
  }
}

bool ItemTileButton::event(QEvent* event) {
  // Setting an undeclared property sends DynamicPropertyChange, which is how the grid's new
  // resting region reaches the tile.
  if (event->type() == QEvent::DynamicPropertyChange &&
      static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() ==
          FlexibleGridLayout::kRestingMaskProperty) {
    applyMask();
  }
  return QAbstractButton::event(event);
}

void ItemTileButton::drawIcon(QPainter& painter, const QRectF& target, qreal opacity) const {
  if (icon_.isNull()) {
    return;
  }
  painter.save();
  painter.setOpacity(painter.opacity() * opacity);
  IconImages::draw(painter, target, icon_);
  painter.restore();
  // The dot is drawn after restore, so it keeps the painter's own opacity and is not faded along
  // with the icon.
  if (item_.status == MenuBarItemStatus::needsAttention) {
    drawAttentionMark(painter, target);
  }
}

void ItemTileButton::drawAttentionMark(QPainter& painter, const QRectF& icon) {
  // A dot in the accent colour on the icon's top right corner, as the panel's other dots are.
  const qreal side = std::max(kAttentionDotMinimumSide, icon.width() * kAttentionDotShare);
  // The dot overhangs the top right corner by a fifth of its side: with a 7.8 dot on an icon at
  // (0, 0, 26, 26), its top left is (19.76, -1.56).
  const QRectF dot(icon.right() - side * 0.8, icon.top() - side * 0.2, side, side);
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.setBrush(Appearance::accentColor());
  painter.drawEllipse(dot);
  painter.restore();
}

bool ItemTileButton::hitButton(const QPoint& position) const {
  return hitShape().contains(QPointF(position));
}

QRect ItemTileButton::contentRect() const {
  return rect().adjusted(kOverflow, kOverflow, -kOverflow, -kOverflow);
}

void ItemTileButton::setPointerInside(bool inside) {
  if (inside == isPointerInside_) {
    return;
  }
  isPointerInside_ = inside;
  if (callbacks_.onHoverChanged) {
    callbacks_.onHoverChanged(inside);
  }
}

void ItemTileButton::enterEvent(QEnterEvent* event) {
  QAbstractButton::enterEvent(event);
  // Entering through the overflow margin does not count as inside. Mouse tracking, set in the
  // constructor, delivers moves with no button held, so crossing from margin to content is seen.
  setPointerInside(contentRect().contains(event->position().toPoint()));
}

void ItemTileButton::mouseMoveEvent(QMouseEvent* event) {
  QAbstractButton::mouseMoveEvent(event);
  setPointerInside(contentRect().contains(event->position().toPoint()));
}

void ItemTileButton::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  setPointerInside(false);
}

void ItemTileButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::MiddleButton || !callbacks_.onMiddleTap) {
    QAbstractButton::mousePressEvent(event);
    return;
  }
  isMiddlePressed_ = hitButton(event->position().toPoint());
  // Only a press on the hit shape is accepted; any other is ignored and propagates to the parent,
  // and isMiddlePressed_ stays false so its release makes no tap.
  event->setAccepted(isMiddlePressed_);
}

void ItemTileButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::MiddleButton || !callbacks_.onMiddleTap) {
    QAbstractButton::mouseReleaseEvent(event);
    return;
  }
  // As a click: pressed and let go over the tile.
  const bool clicked = isMiddlePressed_ && hitButton(event->position().toPoint());
  // Cleared before the callback, so the next middle press starts fresh.
  isMiddlePressed_ = false;
  event->setAccepted(clicked);
  if (clicked) {
    callbacks_.onMiddleTap();
  }
}

void ItemTileButton::wheelEvent(QWheelEvent* event) {
  // Without onScroll, or over the margin, the wheel goes to the base class so the panel can
  // scroll.
  if (!callbacks_.onScroll || !hitButton(event->position().toPoint())) {
    QAbstractButton::wheelEvent(event);
    return;
  }
  // A diagonal turn of (120, -120) gives two calls, vertical with -120 first, then horizontal with
  // 120.
  const QPoint turn = event->angleDelta();
  if (turn.y() != 0) {
    callbacks_.onScroll(turn.y(), ScrollOrientation::vertical);
  }
  if (turn.x() != 0) {
    callbacks_.onScroll(turn.x(), ScrollOrientation::horizontal);
  }
  // Accepted so the parent does not also scroll for the same turn.
  event->accept();
}

void ItemTileButton::contextMenuEvent(QContextMenuEvent* event) {
  // Held by the window, not the tile: the panel rebuilds its tiles whenever items or icons change,
  // and the menu's actions reach the view model, never this tile.
  QMenu* menu = ItemContextMenu::itemContextMenu(item_, callbacks_, window());
  // popup returns at once; the menu deletes itself when it closes.
  menu->popup(event->globalPos());
  event->accept();
}

}  // namespace pellora
