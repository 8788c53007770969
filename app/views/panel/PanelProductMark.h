#pragma once

#include <QWidget>

#include <string>

namespace pellora {

// The product mark of the panel header: the status icon, the product name and a capsule badge
// with the number of running applications kept out of the menu bar (also when it is 0).
class PanelProductMark final : public QWidget {
 public:
  explicit PanelProductMark(QWidget* parent = nullptr);

  void setContent(const std::string& statusIconKey, const QString& name, int count);
  void setOpacity(qreal opacity);
  const std::string& statusIconKey() const { return iconKey_; }
  QString name() const { return name_; }
  QString badgeText() const { return badge_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  qreal nameWidth() const;
  QSizeF badgeSize() const;

  std::string iconKey_;
  QString name_;
  QString badge_;
  qreal opacity_ = 1;
};

}  // namespace pellora
