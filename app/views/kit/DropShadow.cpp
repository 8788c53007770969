/*
 * Makes a blurred, tinted copy of an image's alpha channel and draws it as a shadow. shadowOf pads
 * the image on each side by margin(radius) in device pixels, so the blur has room to spread. It
 * copies the alpha into an integer buffer, runs three rounds of box blur (rows, then columns) and
 * tints the result with the colour. paint draws that image with the padding outside the content's
 * top-left, shifted by the offset.
 */
#include "app/views/kit/DropShadow.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace pellora {
namespace {

// Three box blurs approximate a Gaussian; the shadow radius is taken as twice its deviation.
constexpr int kBoxPasses = 3;

void boxBlurLine(std::vector<int>& line, int halfWidth) {
  const int size = static_cast<int>(line.size());
  // Prefix sums turn each window sum into a single subtraction, so a pass costs the same whatever
  // halfWidth is.
  std::vector<int> prefix(size + 1, 0);
  for (int i = 0; i < size; ++i) {
    prefix[i + 1] = prefix[i] + line[i];
  }
  const int window = 2 * halfWidth + 1;
  for (int i = 0; i < size; ++i) {
    const int low = std::max(0, i - halfWidth);
    const int high = std::min(size, i + halfWidth + 1);
    // Divides by the full window even where the window is cut off at an end, so edges fade as if
    // the line went on with transparent pixels. Integer division rounds down.
    line[i] = (prefix[high] - prefix[low]) / window;
  }
}

// Blurs the alpha channel in place, rows then columns.
void blurAlpha(std::vector<int>& alpha, int width, int height, int halfWidth) {
  std::vector<int> line;
  for (int pass = 0; pass < kBoxPasses; ++pass) {
    for (int y = 0; y < height; ++y) {
      line.assign(alpha.begin() + y * width, alpha.begin() + (y + 1) * width);
      boxBlurLine(line, halfWidth);
      std::copy(line.begin(), line.end(), alpha.begin() + y * width);
    }
    // The same buffer is reused for each column, at the image's height.
    line.resize(height);
    for (int x = 0; x < width; ++x) {
      for (int y = 0; y < height; ++y) {
        line[y] = alpha[y * width + x];
      }
      boxBlurLine(line, halfWidth);
      for (int y = 0; y < height; ++y) {
        alpha[y * width + x] = line[y];
      }
    }
  }
}

}  // namespace

qreal DropShadow::margin(qreal radius) {
  // Room for the blur: a radius of 5 gives ceil(7.5) = 8 points, and a negative radius gives none.
  return std::ceil(std::max(0.0, radius) * 1.5);
}

QImage DropShadow::shadowOf(const QImage& content, const QColor& colour, qreal radius) {
  if (content.isNull()) {
    return {};
  }
  const qreal ratio = content.devicePixelRatio();
  // Padding in device pixels: at a ratio of 2, a radius of 5 pads 16 pixels on each side.
  const int pad = static_cast<int>(std::ceil(margin(radius) * ratio));
  const int width = content.width() + 2 * pad;
  const int height = content.height() + 2 * pad;
  const QImage source = content.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  std::vector<int> alpha(static_cast<std::size_t>(width) * height, 0);
  for (int y = 0; y < source.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    for (int x = 0; x < source.width(); ++x) {
      alpha[static_cast<std::size_t>(y + pad) * width + x + pad] = qAlpha(row[x]);
    }
  }
  // Converts the radius in points to a deviation in device pixels: a radius of 5 at ratio 2 gives
  // 5.
  const qreal deviation = std::max(0.0, radius) / 2 * ratio;
  // Width of each of the boxes whose repeated blur has that deviation.
  const int halfWidth = static_cast<int>(
      std::lround((std::sqrt(12 * deviation * deviation / kBoxPasses + 1) - 1) / 2));
  // For a deviation of 5, sqrt(12 · 25 / 3 + 1) = sqrt(101) ≈ 10.05, so halfWidth is round(4.52) =
  // 5, a window of 11 pixels. A halfWidth of 0 would leave the alpha unchanged, so the blur is
  // skipped.
  if (halfWidth > 0) {
    blurAlpha(alpha, width, height, halfWidth);
  }
  QImage shadow(width, height, QImage::Format_ARGB32_Premultiplied);
  const QRgb tint = colour.rgba();
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(shadow.scanLine(y));
    for (int x = 0; x < width; ++x) {
      // Scales the blurred coverage by the tint's own alpha, so a tint at half alpha gives at most
      // half coverage.
      const int a = alpha[static_cast<std::size_t>(y) * width + x] * qAlpha(tint) / 255;
      row[x] = qPremultiply(qRgba(qRed(tint), qGreen(tint), qBlue(tint), a));
    }
  }
  // Giving the shadow the content's ratio keeps it at the content's size in points when drawn.
  shadow.setDevicePixelRatio(ratio);
  return shadow;
}

void DropShadow::paint(QPainter& painter, const QImage& content, QPointF topLeft,
                       const QColor& colour, qreal radius, QPointF offset) {
  // A fully transparent colour would draw nothing, so the blur is not computed.
  if (content.isNull() || colour.alpha() == 0) {
    return;
  }
  // The device-pixel padding of shadowOf, turned back into points, so that the content's part of
  // the shadow lines up with topLeft.
  const qreal pad =
      std::ceil(margin(radius) * content.devicePixelRatio()) / content.devicePixelRatio();
  painter.drawImage(topLeft + offset - QPointF(pad, pad), shadowOf(content, colour, radius));
}

}  // namespace pellora
