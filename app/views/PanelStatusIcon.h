#pragma once

#include <QColor>
#include <QImage>

#include <string>

namespace pellora {

// The status icon as the panel header shows it: the image for the user's status icon key,
// tinted like a template image. The two icons the program draws itself are shown through the
// nearest symbol until the status item's renderer can be asked for them.
class PanelStatusIcon {
 public:
  // The point size the header asks for.
  static constexpr qreal kRequestedPoints = 15;

  // The image for `key` in `colour`, `side` points square at `devicePixelRatio`; never null.
  static QImage image(const std::string& key, qreal side, const QColor& colour,
                      qreal devicePixelRatio);
  // The symbol drawn for `key`.
  static std::string symbolFor(const std::string& key);
};

}  // namespace pellora
