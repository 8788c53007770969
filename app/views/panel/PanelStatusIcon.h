#pragma once

#include <QColor>
#include <QImage>

#include <string>

namespace pellora {

// The status icon as the panel header shows it: the image for the user's status icon key,
// tinted like a template image, with the same shapes as the status item.
class PanelStatusIcon {
 public:
  // The image for `key` in `colour`, `side` points square at `devicePixelRatio`; never null.
  static QImage image(const std::string& key, qreal side, const QColor& colour,
                      qreal devicePixelRatio);
};

}  // namespace pellora
