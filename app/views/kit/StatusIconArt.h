#pragma once

#include <QColor>
#include <QRectF>

#include <string_view>

class QPainter;

namespace pellora {

// The program's own status icon for a key of the status icon setting, as the settings window
// previews it: the two drawn icons ("bento.drawer", "bento.capsule") and the symbol icons, in one
// colour like a template image. The drawn icons come from the status item's own renderer, so the
// panel, the settings and the status area show the same shapes.
class StatusIconArt {
 public:
  // Draws the icon for `key` fitted into `square`; an unknown key draws the default icon.
  static void paint(QPainter& painter, const QRectF& square, std::string_view key,
                    const QColor& colour);
};

}  // namespace pellora
