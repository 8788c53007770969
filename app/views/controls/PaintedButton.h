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
  // The corners of the ring it shows while it has the keyboard focus, those of its own shape
  // (`FocusRing::kRound` for a circle or capsule).
  void setFocusRadius(qreal radius);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Paint paint_;
  QSize preferredSize_;
  // The corners of the settings window's cards and choices.
  qreal focusRadius_ = 10;
};

}  // namespace pellora
