#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <string>

#include "app/views/panel/PanelTextButton.h"

class QLabel;

namespace pellora {

// A contextual banner of the panel: a tinted rounded rectangle with an icon, a title over a
// description (both may wrap), and one small button.
class PanelBanner final : public QWidget {
 public:
  struct Content {
    std::string symbol;
    qreal symbolPoints = 12;
    QColor tint;
    qreal fillOpacity = 0.12;
    QString title;
    QString description;
    QString actionTitle;
    PanelTextButton::Kind actionKind = PanelTextButton::Kind::bordered;
  };

  explicit PanelBanner(const Content& content, QWidget* parent = nullptr);

  PanelTextButton* actionButton() const { return action_; }
  QString title() const;
  std::function<void()> onAction;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* title_;
  PanelTextButton* action_;
  QColor fill_;
};

}  // namespace pellora
