/*
 * Paints named symbols into a 64-pixel image. A known name must return true and draw in its
 * colour, centred on the point and about as tall as the point size. An unknown name must return
 * false and draw nothing.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "app/views/kit/SymbolPainter.h"

namespace pellora {
namespace {

TEST(SymbolPainterTest, DrawsATintedGlyphAboutItsPointSizeTall) {
  QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    ASSERT_TRUE(SymbolPainter::paint(painter, QPointF(32, 32), "star.fill", 40, Qt::blue));
    EXPECT_FALSE(SymbolPainter::paint(painter, QPointF(32, 32), "no.such.symbol", 40, Qt::red));
  }
  int top = 64, bottom = -1;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const QRgb pixel = image.pixel(x, y);
      if (qAlpha(pixel) > 128) {
        // Any opaque red pixel could come only from the unknown symbol's call, so this checks that
        // a false return also means nothing was drawn.
        EXPECT_EQ(qRed(pixel), 0) << "nothing of the unknown symbol in red";
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  EXPECT_EQ(image.pixel(32, 32), qRgb(0, 0, 255));
  // At size 40 the glyph must be 36 to 44 pixels tall.
  EXPECT_NEAR(bottom - top + 1, 40, 4);
}

}  // namespace
}  // namespace pellora
