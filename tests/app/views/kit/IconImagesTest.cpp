/*
 * Tests turning a shared icon bitmap into a QImage. A malformed bitmap gives a null image; a good
 * one gives its pixels row by row. The image stays valid after the icon's last owner is gone,
 * drawing on it leaves the bitmap unchanged, and image identity follows the icon.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <vector>

#include "app/views/kit/IconImages.h"

namespace pellora {
namespace {

// Any pixel count can be given, so bitmaps whose count does not match width × height can be made.
// Each pixel is opaque, and its colour grows with its index.
IconImage icon(int width, int height, std::size_t pixels) {
  IconBitmap bitmap{.width = width, .height = height};
  for (std::size_t index = 0; index < pixels; ++index) {
    bitmap.argbPremultiplied.push_back(0xff000000u | static_cast<std::uint32_t>(index * 0x010203u));
  }
  return std::make_shared<const IconBitmap>(std::move(bitmap));
}

TEST(IconImagesTest, MissingOrMalformedIconsGiveANullImage) {
  struct Case {
    const char* what;
    IconImage icon;
  };
  // A 3 by 2 icon needs exactly 6 pixels, so both 5 and 7 must be refused.
  const std::vector<Case> cases = {
      {"no icon", nullptr},
      {"no width", icon(0, 2, 0)},
      {"negative height", icon(2, -2, 4)},
      {"too few pixels", icon(3, 2, 5)},
      {"too many pixels", icon(3, 2, 7)},
  };
  for (const auto& testCase : cases) {
    EXPECT_TRUE(IconImages::image(testCase.icon).isNull()) << testCase.what;
  }
}

TEST(IconImagesTest, RowsAreTheIconsPixelsAndOutliveEveryOtherOwner) {
  IconImage source = icon(3, 2, 6);
  const std::vector<std::uint32_t> pixels = source->argbPremultiplied;
  const QImage image = IconImages::image(source);
  // The image is read only after the last owner is dropped, so it must hold its own pixels or keep
  // the bitmap alive.
  source.reset();

  ASSERT_EQ(image.size(), QSize(3, 2));
  EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      // Pixel x,y is element y × 3 + x: rows are stored top to bottom with no padding between
      // them.
      EXPECT_EQ(image.pixel(x, y), pixels[static_cast<std::size_t>(y * 3 + x)]) << x << "," << y;
    }
  }
}

TEST(IconImagesTest, DrawingOnTheImageLeavesTheSharedIconAlone) {
  const IconImage source = icon(2, 2, 4);
  const IconBitmap before = *source;
  QImage image = IconImages::image(source);

  image.setPixel(0, 0, 0xff00ff00u);

  EXPECT_EQ(image.pixel(0, 0), 0xff00ff00u);
  EXPECT_EQ(*source, before) << "the cache's icons are never changed after they are made";
}

// Tiles are made anew on every change of the panel's items: what was drawn from an icon is found
// again only when the same icon gives the same image.
TEST(IconImagesTest, TheSameIconGivesTheSameImageAndAnotherIconAnother) {
  const IconImage first = icon(2, 2, 4);
  const IconImage second = icon(2, 2, 4);
  // first and second are built identically, so only the icon's identity can make the two keys
  // differ.
  EXPECT_EQ(IconImages::image(first).cacheKey(), IconImages::image(first).cacheKey());
  EXPECT_NE(IconImages::image(first).cacheKey(), IconImages::image(second).cacheKey());
}

}  // namespace
}  // namespace pellora
