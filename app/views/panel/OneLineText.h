#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

namespace pellora {

// One line of text that never wraps. It asks its layout for its full width and, when given
// less, ends in an ellipsis. Texts that must always show in
// full say so with `keepsWhole`, so that a check can find any that does not fit.
class OneLineText final : public QWidget {
 public:
  explicit OneLineText(QWidget* parent = nullptr);

  QString text() const { return text_; }
  void setText(const QString& text);
  void setFont(const QFont& font);
  void setColor(const QColor& colour);
  void setOpacity(qreal opacity);
  void setKeepsWhole(bool keepsWhole) { keepsWhole_ = keepsWhole; }
  bool keepsWhole() const { return keepsWhole_; }

  // The width the whole text needs.
  qreal textWidth() const;
  // Whether the text is cut short at its current width.
  bool isElided() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  QFont font_;
  QColor colour_;
  qreal opacity_ = 1;
  bool keepsWhole_ = false;
};

}  // namespace pellora
