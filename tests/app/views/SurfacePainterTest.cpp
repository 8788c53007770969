/*
 * Tests SurfacePainter's shadow cache. Its byte total stays within kCachedShadowBytes while many
 * sizes are painted, a repeated shape reuses its cached shadow, and the last shadow painted is
 * kept even when it alone exceeds the budget.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "app/views/SurfacePainter.h"

namespace pellora {
namespace {

// The same shadow is used for every shape, so only the rectangle's size differs from one paint to
// the next.
const SurfacePainter::Shadow kShadow{QColor(0, 0, 0, 60), 12, 4};

void paintShadowOf(QImage& canvas, qreal width, qreal height) {
  QPainter painter(&canvas);
  SurfacePainter::paintShadow(painter, SurfacePainter::roundedRect({20, 20, width, height}, 14),
                              kShadow);
}

TEST(SurfacePainterTest, KeptShadowsStayWithinTheirBudgetHoweverManyShapesArePainted) {
  QImage canvas(700, 900, QImage::Format_ARGB32_Premultiplied);
  // A large board's zone while its window is resized step by step: each shadow is about two
  // megabytes.
  for (int step = 0; step < 24; ++step) {
    // Width grows by 4 per step, from 600 to 692, so none of the 24 rectangles repeats an earlier
    // one.
    paintShadowOf(canvas, 600 + 4 * step, 800);
    EXPECT_LE(SurfacePainter::cachedShadowBytes(), SurfacePainter::kCachedShadowBytes) << step;
  }
  EXPECT_GT(SurfacePainter::cachedShadowBytes(), 0);
}

TEST(SurfacePainterTest, RepaintingAShapeReusesItsShadowAndALargerOneIsStillKept) {
  QImage canvas(700, 900, QImage::Format_ARGB32_Premultiplied);
  paintShadowOf(canvas, 300, 200);
  // The cache is reached without an instance, so this baseline may include what earlier tests
  // left. Only the change after the repeat matters.
  const qsizetype afterFirst = SurfacePainter::cachedShadowBytes();
  paintShadowOf(canvas, 300, 200);
  EXPECT_EQ(SurfacePainter::cachedShadowBytes(), afterFirst);

  QImage tall(700, 900, QImage::Format_ARGB32_Premultiplied);
  tall.fill(Qt::white);
  // The 600 by 7200 rectangle runs far past the 900-pixel canvas. Its shadow alone is larger than
  // the budget.
  paintShadowOf(tall, 600, 7200);
  EXPECT_GT(SurfacePainter::cachedShadowBytes(), SurfacePainter::kCachedShadowBytes)
      << "the last one painted is kept even beyond the budget";
  EXPECT_NE(tall.pixel(300, 400), qRgb(255, 255, 255)) << "and it was drawn";
}

}  // namespace
}  // namespace pellora
