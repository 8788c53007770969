/*
 * Turns bundle icon files and symbol names into square premultiplied-ARGB bitmaps. Icon files are
 * found by the bundle locator, and isBetterRepresentation picks one representation; symbols are
 * drawn as a QImage. Both end in rasterizeToCGImage, which scales to the exact size and copies the
 * pixels out. Exceptions from lookups and public entries become nothing.
 */
#include "platform/qt/QtApplicationIconSource.h"

#include <QColor>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/qt/MaterialSymbols.h"

namespace pellora {
namespace {

// Compared with the requested name before the icon font is asked, so this symbol never comes from
// the font.
constexpr const char* kApplicationSymbol = "app.fill";

int side(const QImage& image) {
  return std::min(image.width(), image.height());
}

// The smallest representation that covers the target, else the largest one.
bool isBetterRepresentation(const QImage& candidate, const QImage& best, int pixels) {
  if (best.isNull()) {
    return true;
  }
  const bool candidateCovers = side(candidate) >= pixels;
  const bool bestCovers = side(best) >= pixels;
  // Covering beats not covering: for 32 pixels, a 48-pixel candidate replaces a 16-pixel best.
  if (candidateCovers != bestCovers) {
    return candidateCovers;
  }
  // Among covering sizes the smaller wins (48 over 64 for 32), among too-small ones the larger (24
  // over 16); on a tie the earlier representation stays.
  return candidateCovers ? side(candidate) < side(best) : side(candidate) > side(best);
}

QImage readBestRepresentation(const std::filesystem::path& file, int pixels) {
  QImageReader reader(QFile::decodeName(QByteArray(file.c_str())));
  reader.setDecideFormatFromContent(true);
  // A count of 0 or less still reads one image, and seeking is tried only when there are several;
  // a representation that cannot be reached is skipped while the rest still compete.
  const int count = std::max(1, reader.imageCount());
  QImage best;
  for (int index = 0; index < count; ++index) {
    if (count > 1 && !reader.jumpToImage(index)) {
      continue;
    }
    const QImage candidate = reader.read();
    if (!candidate.isNull() && isBetterRepresentation(candidate, best, pixels)) {
      best = candidate;
    }
  }
  return best;
}

// An empty lookup, or one that throws despite its contract, yields nothing.
std::optional<std::filesystem::path> lookUp(const QtApplicationIconSource::BundleLookup& lookup,
                                            const std::string& bundleIdentifier) {
  if (!lookup) {
    return std::nullopt;
  }
  try {
    return lookup(bundleIdentifier);
  } catch (...) {
    return std::nullopt;
  }
}

QImage drawApplicationSymbol(int pixels) {
  QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(142, 142, 147));
  // A tenth of the side stays clear on each edge, and corners round to 22.5% of the square: at 100
  // pixels, an 80-pixel square with 18-pixel radii.
  const qreal inset = pixels * 0.1;
  const QRectF square(inset, inset, pixels - 2 * inset, pixels - 2 * inset);
  painter.drawRoundedRect(square, square.width() * 0.225, square.height() * 0.225);
  painter.end();
  return image;
}

}  // namespace

QtApplicationIconSource::QtApplicationIconSource(const BundleInfoReader& bundles,
                                                 BundleLookup urlForApplication,
                                                 BundleLookup runningApplicationBundle)
    : locator_(bundles),
      urlForApplication_(std::move(urlForApplication)),
      runningApplicationBundle_(std::move(runningApplicationBundle)) {}

std::optional<std::filesystem::path> QtApplicationIconSource::applicationURL(
    const std::string& bundleIdentifier) {
  return lookUp(urlForApplication_, bundleIdentifier);
}

std::optional<IconBitmap> QtApplicationIconSource::iconForFile(
    const std::filesystem::path& location, int pixels) {
  try {
    const auto file = locator_.iconFile(location);
    if (!file) {
      return std::nullopt;
    }
    return rasterizeToCGImage(readBestRepresentation(*file, pixels), pixels);
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<IconBitmap> QtApplicationIconSource::runningApplicationIcon(
    const std::string& bundleIdentifier, int pixels) {
  const auto bundle = lookUp(runningApplicationBundle_, bundleIdentifier);
  return bundle ? iconForFile(*bundle, pixels) : std::nullopt;
}

std::optional<IconBitmap> QtApplicationIconSource::symbolImage(const std::string& name,
                                                               int pixels) {
  if (pixels <= 0) {
    return std::nullopt;
  }
  try {
    // Template symbols are black on transparency, for the caller to tint.
    const QImage image = name == kApplicationSymbol ? drawApplicationSymbol(pixels)
                                                    : MaterialSymbols::image(name, pixels);
    return rasterizeToCGImage(image, pixels);
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<IconBitmap> QtApplicationIconSource::rasterizeToCGImage(const QImage& image,
                                                                      int pixels) {
  if (image.isNull() || pixels <= 0) {
    return std::nullopt;
  }
  // Aspect ratio is ignored, so a non-square image is stretched to the square; the conversion
  // gives the 4-byte premultiplied layout the copy below relies on.
  const QImage drawn = image.scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // A failed scale or conversion leaves a null or wrong-sized image, which the row copy would read
  // past.
  if (drawn.isNull() || drawn.width() != pixels || drawn.height() != pixels) {
    return std::nullopt;
  }
  IconBitmap bitmap = IconBitmap::transparent(pixels);
  // Each scanline goes to offset row × pixels of the bitmap's row-major buffer, so the image's
  // line stride does not matter.
  for (int row = 0; row < pixels; ++row) {
    std::memcpy(bitmap.argbPremultiplied.data() + static_cast<std::size_t>(row) * pixels,
                drawn.constScanLine(row), static_cast<std::size_t>(pixels) * sizeof(QRgb));
  }
  return bitmap;
}

}  // namespace pellora
