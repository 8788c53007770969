#pragma once

#include "app/views/motion/Motion.h"

class QWidget;

namespace pellora {

// Takes a widget's look away gradually while the widget itself changes at once: a picture of
// the widget as it is now lies over its place and fades to transparent, then goes. The picture
// takes no pointer input. Without animations, or for a widget that cannot be seen, there is no
// picture. GUI thread only.
class FadeOut {
 public:
  // The fading picture, a child of the widget's parent, or nullptr. Deleting it ends the fade.
  static QWidget* start(QWidget& widget, const Transition& transition);
  // How opaque a picture `start` made is drawn now.
  static qreal opacity(const QWidget& picture);
};

}  // namespace pellora
