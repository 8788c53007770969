#pragma once

#include <QWidget>

#include <functional>
#include <string>

class QLineEdit;

namespace pellora {

class PanelTextButton;
class SymbolLabel;

// The panel's search row on a glass capsule: a magnifying glass, the text field and, while
// there is text, a button that clears it.
class PanelSearchField final : public QWidget {
 public:
  explicit PanelSearchField(QWidget* parent = nullptr);

  void setText(const std::string& text);
  void setPlaceholder(const QString& placeholder);
  QLineEdit* lineEdit() const { return edit_; }
  QWidget* clearButton() const { return clear_; }

  // Called with every edit of the user.
  std::function<void(const std::string&)> onTextEdited;

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void applyColours();

  QLineEdit* edit_;
  QWidget* clear_;
  SymbolLabel* glass_ = nullptr;
};

}  // namespace pellora
