#include "app/QtApplicationHost.h"

#include <QApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QScreen>
#include <QSystemTrayIcon>

#include "app/FloatingControlPanel.h"
#include "app/StatusNotifierStatusItem.h"
#include "app/TrayStatusItem.h"
#include "platform/process/ProcessHeap.h"
#include "platform/qt/QtScreenList.h"

namespace pellora {

void QtApplicationHost::setAccessoryActivationPolicy() {
  // Only the panel and the settings window exist, and neither ends the run when it closes.
  QApplication::setQuitOnLastWindowClosed(false);
}

// This system does not throttle programs that wait for input, so an activity needs nothing held;
// the token only pairs the calls.
int QtApplicationHost::beginActivity(const std::string&) {
  return nextActivity_++;
}

void QtApplicationHost::endActivity(int) {}

std::unique_ptr<StatusItem> QtApplicationHost::createStatusItem() {
  // On X11 the toolkit follows the tray, also one that starts later. Elsewhere the tray is a
  // StatusNotifierItem host, which may come later too (see StatusNotifierStatusItem); the
  // toolkit's icon remains for a program without the tray's watcher.
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    return std::make_unique<TrayStatusItem>();
  }
  if (trayHosts_) {
    return std::make_unique<StatusNotifierStatusItem>(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                      QStringLiteral("pellora-status-item")),
        *trayHosts_);
  }
  return QSystemTrayIcon::isSystemTrayAvailable() ? std::make_unique<TrayStatusItem>() : nullptr;
}

std::unique_ptr<PanelWindow> QtApplicationHost::createPanel(ControlCenterViewModel& viewModel,
                                                            PanelHoverState& hoverState,
                                                            Size size) {
  auto panel = std::make_unique<FloatingControlPanel>(size);
  panel->setContentWidget(views_.makePanelContent(viewModel, hoverState));
  return panel;
}

std::unique_ptr<SettingsWindow> QtApplicationHost::createSettingsWindow(
    ControlCenterViewModel& viewModel) {
  return views_.makeSettingsWindow(viewModel);
}

Point QtApplicationHost::mouseLocation() const {
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) {
    return {};
  }
  // The pointer covers one pixel; flipped, the point is that pixel's lower corner, so the top row
  // of a screen lies inside it as the bottom row does.
  const Rect point =
      QtScreenList::bottomUp(QRect(QCursor::pos(), QSize(1, 1)), primary->geometry());
  return {point.x, point.y};
}

void QtApplicationHost::releaseUnusedMemory() {
  ProcessHeap::releaseFreePages();
}

void QtApplicationHost::terminate() {
  QCoreApplication::quit();
}

}  // namespace pellora
