/*
 * Filters the guarded pop-up's events: a Show stamps the time, and a Close that comes within
 * kEchoWindow of it while the application is inactive is ignored and swallowed.
 */
#include "app/PopupDeactivationGuard.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <utility>

namespace pellora {

namespace {

bool toolkitApplicationActive() {
  return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

}  // namespace

PopupDeactivationGuard::PopupDeactivationGuard(QWidget* popup, Clock clock,
                                               ActivationProbe applicationActive)
    : QObject(popup),
      clock_(std::move(clock)),
      applicationActive_(applicationActive ? std::move(applicationActive)
                                           : ActivationProbe(&toolkitApplicationActive)) {
  popup->installEventFilter(this);
}

bool PopupDeactivationGuard::eventFilter(QObject* /*watched*/, QEvent* event) {
  if (event->type() == QEvent::Show) {
    shownAt_ = clock_();
    return false;
  }
  // Example: shown at t, a Close at t + 300 ms while inactive is refused; at t + 1200 ms, or while
  // active, it passes.
  const bool echo = event->type() == QEvent::Close && !applicationActive_() && shownAt_ &&
                    clock_() - *shownAt_ < kEchoWindow;
  if (echo) {
    event->ignore();
  }
  return echo;
}

}  // namespace pellora
