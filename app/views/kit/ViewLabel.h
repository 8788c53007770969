#pragma once

#include <QFont>
#include <QWidget>

#include <functional>
#include <string>

#include "app/views/kit/ViewFonts.h"
#include "core/l10n/L10n.h"

namespace pellora {

// A text of the settings window drawn in the view fonts of the current language. One line by
// default, always shown whole (its size hint is the whole text); it can instead give up width and
// be truncated at the tail, or wrap over several lines. The colour is asked for at every paint,
// so a change of appearance only needs a repaint.
class ViewLabel : public QWidget {
 public:
  enum class Lines { one, truncatedTail, wrapped };
  struct Style {
    qreal points = 12;
    QFont::Weight weight = QFont::Normal;
    ViewFonts::Design design = ViewFonts::Design::standard;
    bool monospaced = false;
  };

  ViewLabel(Style style, std::function<QColor()> colour, QWidget* parent = nullptr);

  QString text() const { return text_; }
  void setText(const QString& text);
  void setText(const std::string& text) { setText(QString::fromStdString(text)); }
  void setStyle(Style style);
  void setColour(std::function<QColor()> colour);
  void setLines(Lines lines, int maxLines = 0);
  Lines lines() const { return lines_; }
  // The language whose fonts draw the text; the current one at first.
  void setLanguage(ResolvedLanguage language);
  // Every label inside `root` follows the language.
  static void setLanguageOfAll(QWidget& root, ResolvedLanguage language);

  QFont textFont() const;
  // Whether the text is not shown whole at the label's current size.
  bool isTruncated() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return lines_ == Lines::wrapped; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect wrappedBounds(int width) const;

  void refreshFont();

  Style style_;
  ResolvedLanguage language_;
  std::function<QColor()> colour_;
  QString text_;
  Lines lines_ = Lines::one;
  int maxLines_ = 0;
};

}  // namespace pellora
