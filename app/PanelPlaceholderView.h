#pragma once

#include <QWidget>

namespace pellora {

// What the floating panel shows until it has its real content view: the card at the panel's
// initial size, with the program's name. It fills the whole window; the card is inset by the
// panel's transparent margin.
class PanelPlaceholderView final : public QWidget {
 public:
  static constexpr int kCardContentHeight = 300;

  explicit PanelPlaceholderView(QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace pellora
