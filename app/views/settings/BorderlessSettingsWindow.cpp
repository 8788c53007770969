#include "app/views/settings/BorderlessSettingsWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>

namespace pellora {

BorderlessSettingsWindow::BorderlessSettingsWindow() : QWidget(nullptr, Qt::Window) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  // Key presses go to the focused field first; the window looks at them before it does.
  qApp->installEventFilter(this);
}

BorderlessSettingsWindow::~BorderlessSettingsWindow() {
  qApp->removeEventFilter(this);
}

bool BorderlessSettingsWindow::isCloseShortcut(const QKeyEvent& event) {
  // Control closes whatever other modifiers are held with it.
  if (!event.modifiers().testFlag(Qt::ControlModifier)) {
    return false;
  }
  // The key is the same for either case; the text, when the platform gives a printable one,
  // may carry the case.
  return event.key() == Qt::Key_W || event.text().toLower() == QStringLiteral("w");
}

bool BorderlessSettingsWindow::handleKey(const QKeyEvent& event) {
  if (isCloseShortcut(event)) {
    if (onRequestClose) {
      onRequestClose();
    }
    return true;
  }
  if (event.key() == Qt::Key_Escape) {
    if (onEscapePressed) {
      onEscapePressed();
    }
    return true;
  }
  return false;
}

bool BorderlessSettingsWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) {
    return false;
  }
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != this) {
    return false;
  }
  const auto& key = static_cast<const QKeyEvent&>(*event);
  if (event->type() == QEvent::ShortcutOverride) {
    // Claim the keys so that no shortcut elsewhere takes them; the press follows.
    if (isCloseShortcut(key) || key.key() == Qt::Key_Escape) {
      event->accept();
    }
    return false;
  }
  return handleKey(key);
}

void BorderlessSettingsWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (onRequestClose) {
    onRequestClose();
  }
}

}  // namespace pellora
