#pragma once

#include <functional>
#include <string>

#include "app/views/controls/PaintedButton.h"
#include "core/l10n/ResolvedLanguage.h"

namespace pellora {

// A push button of the small control size with a text: prominent (accent fill, white text) or
// bordered. The text is asked for again by `refresh`, after a change of language.
class TextButton : public PaintedButton {
 public:
  TextButton(std::function<std::string()> text, std::function<ResolvedLanguage()> language,
             bool prominent, QWidget* parent = nullptr);

  QString text() const { return QString::fromStdString(text_()); }
  void refresh();

 private:
  void paintButton(QPainter& painter) const;

  std::function<std::string()> text_;
  std::function<ResolvedLanguage()> language_;
  bool prominent_;
};

}  // namespace pellora
