#include "core/icons/StatusIconRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace pellora::StatusIconRenderer {
namespace {

constexpr double W = kDrawnIconPoints;
// Samples per pixel along each axis; 16 samples give smooth edges at 18 pixels.
constexpr int kSamples = 4;

// A rounded rectangle in icon points (origin bottom left, y up), filled or stroked along its
// outline with the line centred on it.
struct Shape {
  double x, y, width, height, radius;
  double lineWidth = 0;  // 0: filled
};

// Signed distance from the rectangle's outline: negative inside.
double distance(const Shape& s, double px, double py) {
  const double halfW = s.width / 2, halfH = s.height / 2;
  const double r = std::min({s.radius, halfW, halfH});
  const double qx = std::abs(px - (s.x + halfW)) - halfW + r;
  const double qy = std::abs(py - (s.y + halfH)) - halfH + r;
  const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
  return outside + std::min(std::max(qx, qy), 0.0) - r;
}

bool covers(const Shape& s, double px, double py) {
  const double d = distance(s, px, py);
  return s.lineWidth > 0 ? std::abs(d) <= s.lineWidth / 2 : d <= 0;
}

// Draws the shapes in order, black over black, into a mask of `pixels` square.
IconBitmap draw(const std::vector<Shape>& shapes, int pixels) {
  IconBitmap bitmap = IconBitmap::transparent(pixels);
  bitmap.pointSize = W;
  bitmap.accessibilityDescription = kAccessibilityDescription;
  const double pointsPerPixel = W / pixels;
  std::vector<double> alpha(bitmap.argbPremultiplied.size(), 0);
  for (const Shape& shape : shapes) {
    for (int row = 0; row < pixels; ++row) {
      for (int column = 0; column < pixels; ++column) {
        int hits = 0;
        for (int sy = 0; sy < kSamples; ++sy) {
          for (int sx = 0; sx < kSamples; ++sx) {
            const double px = (column + (sx + 0.5) / kSamples) * pointsPerPixel;
            // Rows run from the top; the drawing's y grows upwards.
            const double py = W - (row + (sy + 0.5) / kSamples) * pointsPerPixel;
            hits += covers(shape, px, py) ? 1 : 0;
          }
        }
        const double coverage = static_cast<double>(hits) / (kSamples * kSamples);
        double& a = alpha[static_cast<std::size_t>(row * pixels + column)];
        a = coverage + a * (1 - coverage);
      }
    }
  }
  for (std::size_t i = 0; i < alpha.size(); ++i) {
    bitmap.argbPremultiplied[i] = static_cast<std::uint32_t>(std::lround(alpha[i] * 255)) << 24;
  }
  return bitmap;
}

// Keeps only the shape: a symbol drawn in any colour becomes black with its own alpha.
IconBitmap asMask(IconBitmap bitmap, double pointSize) {
  for (auto& pixel : bitmap.argbPremultiplied) {
    pixel &= 0xFF000000u;
  }
  bitmap.pointSize = pointSize;
  bitmap.accessibilityDescription = kAccessibilityDescription;
  return bitmap;
}

int pixelsFor(double points, double scale) {
  return std::max(1, static_cast<int>(std::lround(points * scale)));
}

}  // namespace

IconBitmap drawerIcon(int pixels) {
  return draw({{2, 14, W - 4, 1.8, 0.9},
               {2.2, 2.2, W - 4.4, 9.8, 2.8, 1.4},
               {4.5, 4.5, 4.4, 5.2, 1.2},
               {10.1, 4.5, 3.4, 5.2, 1.2}},
              pixels);
}

IconBitmap capsuleIcon(int pixels) {
  return draw({{1.2, 3.6, W - 2.4, 10.8, 5.4, 1.45},
               {3.6, 6.2, 5.2, 5.6, 2.0},
               {10.1, 7.3, 2.4, 3.4, 1.2},
               {13.2, 7.3, 2.4, 3.4, 1.2}},
              pixels);
}

IconBitmap image(const std::string& key, double pointSize, double scale,
                 ApplicationIconSource& symbols) {
  const int drawnPixels = pixelsFor(W, scale);
  if (key == capsuleIconKey) {
    return capsuleIcon(drawnPixels);
  }
  if (key != defaultIconKey && pointSize > 0) {
    const int pixels = pixelsFor(pointSize, scale);
    if (auto symbol = symbols.symbolImage(key, pixels); symbol && symbol->isSquareOf(pixels)) {
      return asMask(std::move(*symbol), pointSize);
    }
  }
  return drawerIcon(drawnPixels);
}

}  // namespace pellora::StatusIconRenderer
