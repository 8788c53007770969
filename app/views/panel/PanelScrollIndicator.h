#pragma once

#include <QMargins>
#include <QRectF>
#include <QWidget>

class QScrollBar;

namespace pellora {

// The scrolling item area's indicator: a thin capsule in the card's padding beside the item area,
// where the scroll view reaches beyond it, over the card rather than taking room from the tiles,
// in the primary colour of the scheme it is painted in. It follows the scroll view's own (hidden)
// vertical scroll bar and takes no clicks: the wheel and the trackpad scroll the content. It lives
// on `overlay` (the card), since the item area clips what reaches beyond it.
class PanelScrollIndicator final : public QWidget {
 public:
  static constexpr qreal kWidth = 3;
  static constexpr qreal kMinimumLength = 24;
  static constexpr qreal kOpacity = 0.3;

  // Lies on `overlay` over the right `strip` of `scrollView` less `inset`, following it as it
  // moves.
  PanelScrollIndicator(const QScrollBar& bar, QWidget& scrollView, QWidget& overlay, int strip,
                       QMargins inset = {});

  // Where the capsule is drawn, in this widget's coordinates; empty when nothing scrolls.
  QRectF knobRect() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void follow();

  const QScrollBar& bar_;
  QWidget& scrollView_;
  int strip_;
  QMargins inset_;
};

}  // namespace pellora
