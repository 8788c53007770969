#pragma once

#include <QWidget>

#include <vector>

namespace pellora {

// Items of one height in as many columns as fit: each column at least `minimum` wide, widened up
// to `maximum`, with `spacing` between columns and `rowSpacing` between rows. The columns sit at
// the leading edge or in the middle of the free width. Items keep the order given.
class AdaptiveGrid : public QWidget {
 public:
  struct Columns {
    int minimum;
    int maximum;
    int spacing;
    int rowSpacing;
    bool centred;
  };

  AdaptiveGrid(Columns columns, int itemHeight, QWidget* parent = nullptr);

  // Shows exactly these widgets, in this order, taking them as children; widgets left out are
  // hidden but stay children.
  void setItems(const std::vector<QWidget*>& items);
  const std::vector<QWidget*>& items() const { return items_; }
  void setItemHeight(int height);
  // The least width of a column, for items whose content sets it (texts in each language).
  void setMinimumColumnWidth(int width);
  int columnCount(int width) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeItems();

  Columns columns_;
  int itemHeight_;
  std::vector<QWidget*> items_;
};

}  // namespace pellora
