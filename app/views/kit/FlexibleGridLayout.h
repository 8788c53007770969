#pragma once

#include <QLayout>
#include <QList>
#include <QRect>

namespace pellora {

// A grid of equal flexible columns filled row by row, like the panel's lazy grids: the columns
// share the width after the spacing between them, each cell is as high as the tallest item of
// its row, and an item takes its preferred size centred in its cell, or the cell's full width
// when it expands horizontally. An item wider than its cell overflows it evenly on both sides
// rather than widening its column, but never past the grid's sides. A widget whose integer property
// `kOverflowProperty` is set gets that much more room on every side than its size hint, for drawing
// that may spill over, and in `kRestingMaskProperty` (a QRegion in its own coordinates) the part of
// it that covers no other item: masked to that, it leaves the pointer over a neighbour's edge to
// the neighbour.
class FlexibleGridLayout final : public QLayout {
 public:
  static constexpr const char* kOverflowProperty = "layoutOverflow";
  static constexpr const char* kRestingMaskProperty = "layoutRestingMask";

  FlexibleGridLayout(int columns, qreal columnMinimumWidth, qreal columnSpacing, qreal rowSpacing,
                     QWidget* parent = nullptr);
  ~FlexibleGridLayout() override;

  int columnCount() const { return columns_; }
  // The width of each column in a grid `width` wide.
  qreal columnWidth(qreal width) const;

  void addItem(QLayoutItem* item) override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  int count() const override { return static_cast<int>(items_.size()); }
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  void setGeometry(const QRect& rect) override;

 private:
  // Lays the items out in `rect` (only measures when `apply` is false); returns the height.
  int arrange(const QRect& rect, bool apply) const;
  void tellOverflowingItemsTheirRoom(const QList<QRect>& cells) const;

  int columns_;
  qreal columnMinimumWidth_;
  qreal columnSpacing_;
  qreal rowSpacing_;
  QList<QLayoutItem*> items_;
};

}  // namespace pellora
