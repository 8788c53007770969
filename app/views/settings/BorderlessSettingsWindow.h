#pragma once

#include <QWidget>

#include <functional>

class QKeyEvent;

namespace pellora {

// The settings window. Closing it by the platform only asks for a close (its owner decides and
// merely hides it); Ctrl+W (this platform's close shortcut) and Escape are caught for the whole
// window before any field inside sees them.
class BorderlessSettingsWindow : public QWidget {
 public:
  BorderlessSettingsWindow();
  ~BorderlessSettingsWindow() override;

  // Raised by Ctrl+W, and by the platform's close button.
  std::function<void()> onRequestClose;
  // Raised by Escape.
  std::function<void()> onEscapePressed;

  // Ctrl+W whatever other modifiers are held, whatever the letter's case.
  static bool isCloseShortcut(const QKeyEvent& event);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // Whether the key press was handled.
  bool handleKey(const QKeyEvent& event);
};

}  // namespace pellora
