#pragma once

#include <QColor>
#include <QRectF>

#include <string_view>

class QPainter;

namespace pellora {

// The program's own status icon for a key of the status icon setting, as the settings window
// previews it: the two drawn icons ("bento.drawer", "bento.capsule") and the symbol icons, in one
// colour like a template image. This is the one place the window asks for the status icon, so
// it can draw through the status bar's own renderer once both live in the same build.
class StatusIconArt {
 public:
  // Draws the icon for `key` fitted into `square`; an unknown key draws the default icon.
  static void paint(QPainter& painter, const QRectF& square, std::string_view key,
                    const QColor& colour);
};

}  // namespace pellora
