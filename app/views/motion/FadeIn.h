#pragma once

#include "app/views/motion/Motion.h"

class QWidget;

namespace pellora {

// Brings a widget in from transparent. It is drawn through an opacity effect only while it
// fades; once the transition is over the effect goes, and the widget is drawn directly again.
// Without animations, or for a widget that cannot be seen, nothing happens. GUI thread only.
class FadeIn {
 public:
  static void start(QWidget& widget, const Transition& transition);
  // How opaque the widget is drawn now: below 1 only while it fades in.
  static qreal opacity(const QWidget& widget);
};

}  // namespace pellora
