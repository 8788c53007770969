#pragma once

#include <QRect>

#include "core/ports/ScreenList.h"

namespace pellora {

// The screens of Qt's display connection. Qt places screens on a desktop whose y grows
// downwards; they are handed out in the platform's screen coordinates instead, with the origin
// at the bottom-left corner of the primary screen and y growing upwards. The available geometry
// (without panels and docks the desktop reserves) is the visible frame. Needs a running
// QGuiApplication; without one there are no screens.
class QtScreenList final : public ScreenList {
 public:
  std::vector<Screen> screens() const override;

  // A rectangle of Qt's desktop in bottom-up coordinates anchored at `primary`, the primary
  // screen's geometry on the same desktop.
  static Rect bottomUp(const QRect& rect, const QRect& primary);
};

}  // namespace pellora
