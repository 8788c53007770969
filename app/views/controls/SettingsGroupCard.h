#pragma once

#include <QWidget>

#include <string>

class QVBoxLayout;

namespace pellora {

class ViewLabel;

// One group of the appearance page: a heading (title over a short explanation) above the
// group's controls, on a white card with a soft shadow and a thin inner border.
class SettingsGroupCard : public QWidget {
 public:
  static constexpr qreal kRadius = 14;

  explicit SettingsGroupCard(QWidget* parent = nullptr);

  void setTexts(const std::string& title, const std::string& subtitle);
  // Where the group's controls go, below the heading.
  QVBoxLayout* content() const { return content_; }

  // The card surface, shared with the board's zones.
  static void paintCard(QPainter& painter, const QRectF& rect, qreal radius);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ViewLabel* title_;
  ViewLabel* subtitle_;
  QVBoxLayout* content_;
};

}  // namespace pellora
