/*
 * Lists Qt's screens, primary first, each as full and available geometry, both converted by
 * bottomUp against the primary screen's full geometry.
 */
#include "platform/qt/QtScreenList.h"

#include <QGuiApplication>
#include <QScreen>

namespace pellora {

Rect QtScreenList::bottomUp(const QRect& rect, const QRect& primary) {
  const double primaryBottom = static_cast<double>(primary.y()) + primary.height();
  // x shifts by the primary's left edge; y is the distance from the rectangle's bottom up to the
  // primary's bottom: primary 0,0,1920×1080 and a screen at 1920,200,1280×800 give 1920,80.
  return {static_cast<double>(rect.x()) - primary.x(),
          primaryBottom - (static_cast<double>(rect.y()) + rect.height()),
          static_cast<double>(rect.width()), static_cast<double>(rect.height())};
}

std::vector<ScreenList::Screen> QtScreenList::screens() const {
  if (!qGuiApp) {
    return {};
  }
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) {
    return {};
  }
  std::vector<const QScreen*> ordered{primary};
  for (const QScreen* screen : QGuiApplication::screens()) {
    if (screen != primary) {
      ordered.push_back(screen);
    }
  }
  const QRect anchor = primary->geometry();
  std::vector<Screen> screens;
  for (const QScreen* screen : ordered) {
    screens.push_back(
        {bottomUp(screen->geometry(), anchor), bottomUp(screen->availableGeometry(), anchor)});
  }
  return screens;
}

}  // namespace pellora
