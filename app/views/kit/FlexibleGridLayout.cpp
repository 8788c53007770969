/*
 * Lays out items in equal columns filled row by row and owns every item added to it. The one
 * routine arrange() serves both measuring and placing: heightForWidth, minimumSize and sizeHint
 * call it to get a height only, and setGeometry calls it to place each item. A placing pass
 * collects every item's cell in item order. Only after the whole grid is placed does it hand those
 * cells to tellOverflowingItemsTheirRoom, which needs the cells of later rows too.
 */
#include "app/views/kit/FlexibleGridLayout.h"

#include <QRegion>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace pellora {
namespace {

// Non-widget items, and widgets without the property, read as 0 and so get empty margins.
QMargins overflowOf(const QLayoutItem* item) {
  const QWidget* widget = item->widget();
  const int overflow = widget ? widget->property(FlexibleGridLayout::kOverflowProperty).toInt() : 0;
  return QMargins(overflow, overflow, overflow, overflow);
}

// An item overflowing its column at either end of the row is moved in rather than past the
// grid's side, where whatever holds the grid would cut it off.
qreal insideTheRow(qreal x, qreal width, const QRect& row) {
  // An item wider than the whole row keeps its centred x and overflows both sides. Otherwise, for
  // a row from 0 to 299 and an item 120 wide, an x of -10 becomes 0 and an x of 200 becomes 180.
  return width > row.width() ? x : std::clamp(x, qreal(row.left()), row.right() + 1 - width);
}

}  // namespace

FlexibleGridLayout::FlexibleGridLayout(int columns, qreal columnMinimumWidth, qreal columnSpacing,
                                       qreal rowSpacing, QWidget* parent)
    : QLayout(parent),
      columns_(std::max(columns, 1)),
      columnMinimumWidth_(columnMinimumWidth),
      columnSpacing_(columnSpacing),
      rowSpacing_(rowSpacing) {
  setContentsMargins(0, 0, 0, 0);
}

FlexibleGridLayout::~FlexibleGridLayout() {
  // takeAt returns null once the list is empty, which ends the loop.
  while (QLayoutItem* item = takeAt(0)) {
    delete item;
  }
}

qreal FlexibleGridLayout::columnWidth(qreal width) const {
  // The minimum wins over the shared width. With 300 wide, 3 columns and spacing 10, the share is
  // (300 - 20) / 3 ≈ 93.3; with a minimum of 100 the columns are 100 and run past the grid's
  // width.
  const qreal shared = (width - columnSpacing_ * (columns_ - 1)) / columns_;
  return std::max(shared, columnMinimumWidth_);
}

void FlexibleGridLayout::addItem(QLayoutItem* item) {
  items_.append(item);
  invalidate();
}

QLayoutItem* FlexibleGridLayout::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* FlexibleGridLayout::takeAt(int index) {
  if (index < 0 || index >= items_.size()) {
    return nullptr;
  }
  QLayoutItem* item = items_.takeAt(index);
  invalidate();
  return item;
}

QSize FlexibleGridLayout::minimumSize() const {
  const int width =
      static_cast<int>(std::ceil(columnMinimumWidth_ * columns_ + columnSpacing_ * (columns_ - 1)));
  // The height is measured at the narrowest width, where the columns are at their minimum.
  return QSize(width, arrange(QRect(0, 0, width, 0), false));
}

QSize FlexibleGridLayout::sizeHint() const {
  int width = 0;
  for (const QLayoutItem* item : items_) {
    width = std::max(width, item->sizeHint().width());
  }
  // Only as many columns as there are items, but at least one. For example, with 4 columns, 2
  // items whose widest hint is 80, and spacing 10, the hint is 2 × 80 + 10 = 170.
  const int columns = std::min(columns_, std::max(count(), 1));
  const int total = static_cast<int>(std::ceil(width * columns + columnSpacing_ * (columns - 1)));
  const int hinted = std::max(total, minimumSize().width());
  return QSize(hinted, heightForWidth(hinted));
}

int FlexibleGridLayout::heightForWidth(int width) const {
  return arrange(QRect(0, 0, width, 0), false);
}

void FlexibleGridLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

int FlexibleGridLayout::arrange(const QRect& rect, bool apply) const {
  const qreal column = columnWidth(rect.width());
  qreal top = rect.top();
  QList<QRect> cells;
  for (int start = 0; start < count(); start += columns_) {
    const int end = std::min(start + columns_, static_cast<int>(count()));
    int rowHeight = 0;
    for (int index = start; index < end; ++index) {
      rowHeight = std::max(rowHeight, items_.at(index)->sizeHint().height());
    }
    if (apply) {
      for (int index = start; index < end; ++index) {
        QLayoutItem* item = items_.at(index);
        const qreal left = rect.left() + (index - start) * (column + columnSpacing_);
        const QSize hint = item->sizeHint();
        const bool fills = item->expandingDirections() & Qt::Horizontal;
        const qreal width = fills ? column : hint.width();
        // Centred in its column slot, so an item wider than the column gets a negative offset and
        // overflows evenly.
        const qreal x = insideTheRow(left + (column - width) / 2, width, rect);
        const qreal y = top + (rowHeight - hint.height()) / 2.0;
        const QRect cell(static_cast<int>(std::round(x)), static_cast<int>(std::round(y)),
                         static_cast<int>(std::round(width)), hint.height());
        cells.append(cell);
        // Set on the widget itself: a layout item would shrink the rectangle back to the
        // widget's fixed size hint and drop the overflow.
        if (QWidget* widget = item->widget()) {
          widget->setGeometry(cell.marginsAdded(overflowOf(item)));
        } else {
          item->setGeometry(cell);
        }
      }
    }
    // Spacing goes only between rows, never after the last one, so an empty layout measures 0.
    top += rowHeight + (end < count() ? rowSpacing_ : 0);
  }
  if (apply) {
    // This runs only after every cell exists, since a neighbour may sit in a later row.
    tellOverflowingItemsTheirRoom(cells);
  }
  return static_cast<int>(std::ceil(top - rect.top()));
}

void FlexibleGridLayout::tellOverflowingItemsTheirRoom(const QList<QRect>& cells) const {
  // cells holds one rectangle per item, in item order, so the same index addresses both lists.
  for (int index = 0; index < cells.size(); ++index) {
    QWidget* widget = items_.at(index)->widget();
    if (!widget || overflowOf(items_.at(index)).isNull()) {
      continue;
    }
    QRegion neighbours;
    for (int other = 0; other < cells.size(); ++other) {
      // A neighbour is any other cell that the widget's enlarged geometry reaches into.
      if (other != index && cells.at(other).intersects(widget->geometry())) {
        neighbours += cells.at(other);
      }
    }
    // The widget's whole area minus the neighbours' cells, with its own cell added back, then
    // moved into the widget's coordinates.
    const QRegion own = QRegion(widget->geometry()).subtracted(neighbours) + cells.at(index);
    widget->setProperty(kRestingMaskProperty, own.translated(-widget->pos()));
  }
}

}  // namespace pellora
