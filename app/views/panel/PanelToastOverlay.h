#pragma once

#include <QWidget>

#include <optional>
#include <string>

#include "app/views/motion/AnimatedValue.h"

namespace pellora {

// The short message the view model shows for a while, over the bottom of the panel card. It
// appears with its text and fades out when the text is taken away. It never takes the pointer.
class PanelToastOverlay final : public QWidget {
 public:
  explicit PanelToastOverlay(QWidget* parent);

  void setMessage(const std::optional<std::string>& message);
  QString message() const { return text_; }
  qreal opacity() const { return opacity_.value(); }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  AnimatedValue opacity_{0};
};

}  // namespace pellora
