/*
 * Both entry points reject a non-positive size and oversized or empty input before decoding, then
 * share `read`. It picks the format from the content: a drawing is rendered at the wanted size,
 * and a raster picture has its declared dimensions checked before decoding, then is shrunk to fit.
 */
#include "platform/tray/BoundedIconReader.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace pellora {
namespace {

QImage read(QImageReader& reader, int pixels) {
  reader.setDecideFormatFromContent(true);
  if (reader.format() == "svg" || reader.format() == "svgz") {
    reader.setScaledSize(QSize(pixels, pixels));
    return reader.read();
  }
  // The size comes from the header, so a picture that claims a side above the limit is refused
  // without being decoded.
  const QSize declared = reader.size();
  if (!declared.isValid() || declared.width() > BoundedIconReader::kMaximumSide ||
      declared.height() > BoundedIconReader::kMaximumSide) {
    return {};
  }
  const QImage image = reader.read();
  // Smaller pictures are not enlarged; larger ones keep their proportions, so 512 × 256 at 32
  // pixels becomes 32 × 16.
  if (image.isNull() || (image.width() <= pixels && image.height() <= pixels)) {
    return image;
  }
  return image.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

QImage BoundedIconReader::fromFile(const std::filesystem::path& file, int pixels) {
  const QString path = QFile::decodeName(QByteArray(file.c_str()));
  const QFileInfo info(path);
  if (pixels <= 0 || !file.is_absolute() || !info.isFile() || info.size() > kMaximumFileBytes) {
    return {};
  }
  QImageReader reader(path);
  return read(reader, pixels);
}

QImage BoundedIconReader::fromBytes(const QByteArray& bytes, int pixels) {
  if (pixels <= 0 || bytes.isEmpty() || bytes.size() > kMaximumFileBytes) {
    return {};
  }
  QBuffer buffer;
  buffer.setData(bytes);
  QImageReader reader(&buffer);
  return read(reader, pixels);
}

}  // namespace pellora
