#pragma once

#include <QByteArray>
#include <QImage>

#include <filesystem>

namespace pellora {

// Reads the icons tray items name or send (a file named by `IconName`, a menu entry's PNG) at
// the size they are drawn, within bounds a hostile item cannot push: a file must be an absolute
// path to a regular file of at most `kMaximumFileBytes`, and a raster picture at most
// `kMaximumSide` pixels on a side, or it is not read at all. Drawings (SVG) are rendered at the
// wanted size. A null image when the icon cannot be read within those bounds.
//
// Threading: any thread; it decodes, so callers keep it off the main queue.
class BoundedIconReader {
 public:
  static constexpr qint64 kMaximumFileBytes = 8 * 1024 * 1024;
  static constexpr int kMaximumSide = 1024;

  static QImage fromFile(const std::filesystem::path& file, int pixels);
  static QImage fromBytes(const QByteArray& bytes, int pixels);
};

}  // namespace pellora
