#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

#include <string>

namespace pellora {

// A symbol shown on its own in a layout, in a square as wide as its point size.
class SymbolLabel final : public QWidget {
 public:
  SymbolLabel(std::string name, qreal points, QFont::Weight weight, QColor colour,
              QWidget* parent = nullptr);

  const std::string& symbol() const { return name_; }
  void setSymbol(std::string name);
  void setColor(QColor colour);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string name_;
  qreal points_;
  QFont::Weight weight_;
  QColor colour_;
};

}  // namespace pellora
