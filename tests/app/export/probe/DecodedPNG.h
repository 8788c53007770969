#pragma once

#include <QImage>

#include <variant>

#include "app/export/ScreenshotExporter.h"

namespace pellora::testing {

// The image an export drew, in a format whose pixels read as they are stored; a null image when
// the export failed.
inline QImage decodedPNG(const ScreenshotExporter::PNGResult& png) {
  const auto* bytes = std::get_if<QByteArray>(&png);
  return bytes ? QImage::fromData(*bytes, "PNG").convertToFormat(QImage::Format_ARGB32) : QImage();
}

}  // namespace pellora::testing
