#pragma once

#include <QAbstractButton>

#include <functional>

namespace pellora {

// A plain button of the settings window whose whole look is drawn by its owner: the paint
// function gets the painter and the button (for its rectangle and pressed state). Its size is
// what the owner says, or the size of its layout's content when it holds child widgets.
class PaintedButton : public QAbstractButton {
 public:
  using Paint = std::function<void(QPainter&, const PaintedButton&)>;

  explicit PaintedButton(Paint paint, QWidget* parent = nullptr);

  void setPaint(Paint paint);
  // A fixed size hint; an empty size returns to the layout's.
  void setPreferredSize(QSize size);
  // Pressing calls `action`.
  void setAction(std::function<void()> action);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Paint paint_;
  QSize preferredSize_;
};

}  // namespace pellora
