#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>

#include <string>

namespace pellora {

// A small text button of the panel: a link, a plain row with a leading symbol (the inactive
// drawer's disclosure), or the smallest bordered or prominent button of a banner.
class PanelTextButton final : public QAbstractButton {
 public:
  enum class Kind { link, plain, bordered, prominent };

  PanelTextButton(Kind kind, QWidget* parent = nullptr);

  Kind kind() const { return kind_; }
  void setTitle(const QString& title, const QFont& font);
  QString title() const { return title_; }
  // A symbol before the title (plain buttons).
  void setLeadingSymbol(std::string name, qreal points);
  const std::string& leadingSymbol() const { return symbol_; }
  void setColor(const QColor& colour);
  // Whether the whole title fits the current width.
  bool isElided() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  qreal contentWidth() const;
  qreal padding() const;

  Kind kind_;
  QString title_;
  QFont font_;
  std::string symbol_;
  qreal symbolPoints_ = 0;
  QColor colour_;
};

}  // namespace pellora
