#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pellora {

// A decoded application icon, free of any toolkit: premultiplied ARGB pixels (one 0xAARRGGBB
// word per pixel, rows from top to bottom) shown at `pointSize` points. Icons are drawn at 72
// pixels and shown at 36 points, so they stay sharp on a 2x display and no view scales them.
struct IconBitmap {
  static constexpr int kPixelSize = 72;
  static constexpr double kPointSize = 36;

  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argbPremultiplied;
  double pointSize = 0;
  std::string accessibilityDescription;

  // A fully transparent square, the image shown when not even a symbol is available.
  static IconBitmap transparent(int pixels) {
    return {.width = pixels,
            .height = pixels,
            .argbPremultiplied = std::vector<std::uint32_t>(
                static_cast<std::size_t>(pixels) * static_cast<std::size_t>(pixels), 0)};
  }

  // Whether this is a square of `pixels` whose buffer holds exactly its pixels.
  bool isSquareOf(int pixels) const {
    return width == pixels && height == pixels &&
           argbPremultiplied.size() ==
               static_cast<std::size_t>(pixels) * static_cast<std::size_t>(pixels);
  }

  bool operator==(const IconBitmap&) const = default;
};

// The image the cache hands out: shared, never changed after it is made.
using IconImage = std::shared_ptr<const IconBitmap>;

}  // namespace pellora
