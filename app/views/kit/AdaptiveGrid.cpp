/*
 * Lays out child widgets in a grid whose column count follows the widget's width, and reports a
 * height for each width so that layouts can size it. placeItems sets each item's geometry
 * directly. It runs on resize and whenever the items, the item height or the minimum column width
 * change.
 */
#include "app/views/kit/AdaptiveGrid.h"

#include <algorithm>

namespace pellora {

AdaptiveGrid::AdaptiveGrid(Columns columns, int itemHeight, QWidget* parent)
    : QWidget(parent), columns_(columns), itemHeight_(itemHeight) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void AdaptiveGrid::setItems(const std::vector<QWidget*>& items) {
  for (QWidget* old : items_) {
    // An item another grid has taken in meanwhile is that grid's to show.
    if (old->parentWidget() == this && std::find(items.begin(), items.end(), old) == items.end()) {
      old->hide();
    }
  }
  const bool sameCount = items.size() == items_.size();
  items_ = items;
  for (QWidget* item : items_) {
    if (item->parentWidget() != this) {
      item->setParent(this);
    }
    item->show();
  }
  placeItems();
  // The height for a width depends only on the number of items, so an unchanged count needs no new
  // geometry from the layout.
  if (!sameCount) {
    updateGeometry();
  }
}

void AdaptiveGrid::setItemHeight(int height) {
  itemHeight_ = height;
  placeItems();
  updateGeometry();
}

void AdaptiveGrid::setMinimumColumnWidth(int width) {
  columns_.minimum = width;
  placeItems();
  updateGeometry();
}

int AdaptiveGrid::columnCount(int width) const {
  // Each column needs its minimum plus one spacing, and the missing spacing after the last column
  // is added to the width. With minimum 100, spacing 10 and width 320, (320 + 10) / 110 gives 3
  // columns. The result is never below one, even when the width is narrower than a column.
  return std::max(1, (width + columns_.spacing) / (columns_.minimum + columns_.spacing));
}

int AdaptiveGrid::heightForWidth(int width) const {
  if (items_.empty()) {
    return 0;
  }
  const int columns = columnCount(width);
  // Rounds up: 7 items in 3 columns take 3 rows, for 3 item heights plus 2 row spacings.
  const int rows = (static_cast<int>(items_.size()) + columns - 1) / columns;
  return rows * itemHeight_ + (rows - 1) * columns_.rowSpacing;
}

QSize AdaptiveGrid::sizeHint() const {
  // At the minimum column width there is one column, so the hint is the tallest arrangement.
  const int width = columns_.minimum;
  return {width, heightForWidth(width)};
}

QSize AdaptiveGrid::minimumSizeHint() const {
  return {columns_.minimum, 0};
}

void AdaptiveGrid::resizeEvent(QResizeEvent*) {
  placeItems();
}

void AdaptiveGrid::placeItems() {
  const int columns = columnCount(width());
  const int itemWidth =
      std::min(columns_.maximum, (width() - (columns - 1) * columns_.spacing) / columns);
  const int used = columns * itemWidth + (columns - 1) * columns_.spacing;
  // Centring splits the leftover width on both sides: 320 wide with 3 × 90 + 20 = 290 used gives a
  // left edge of 15.
  const int left = columns_.centred ? (width() - used) / 2 : 0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const int column = static_cast<int>(i) % columns;
    const int row = static_cast<int>(i) / columns;
    items_[i]->setGeometry(left + column * (itemWidth + columns_.spacing),
                           row * (itemHeight_ + columns_.rowSpacing), itemWidth, itemHeight_);
  }
}

}  // namespace pellora
