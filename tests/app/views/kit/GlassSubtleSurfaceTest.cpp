/*
 * Tests the subtle glass surface: its colours for each scheme and state, and that a painted shape
 * keeps its border inside the shape. It also covers HeadlessRender, which draws a widget into an
 * image at twice its size without showing it and can save that image as a PNG.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include "app/views/kit/GlassSubtleSurface.h"
#include "app/views/kit/HeadlessRender.h"
#include "support/TemporaryDirectory.h"

namespace pellora {
namespace {

const QColor kAccent(0, 122, 255);

TEST(GlassSubtleSurfaceTest, FillAndBorderPerState) {
  struct Case {
    ColorScheme scheme;
    bool hovered;
    bool emphasized;
    QColor base;
    qreal fill;
    qreal border;
  };
  const QColor white(Qt::white);
  const QColor black(Qt::black);
  // Emphasized surfaces take the accent's colour; plain ones use white on dark and black on light.
  // Alpha rises with hover and is higher in dark than in light. An emphasized border keeps the
  // same alpha whether hovered or not.
  const Case cases[] = {
      {ColorScheme::dark, true, true, kAccent, 0.34, 0.52},
      {ColorScheme::light, true, true, kAccent, 0.22, 0.36},
      {ColorScheme::dark, false, true, kAccent, 0.25, 0.52},
      {ColorScheme::light, false, true, kAccent, 0.15, 0.36},
      {ColorScheme::dark, true, false, white, 0.18, 0.20},
      {ColorScheme::light, true, false, black, 0.10, 0.10},
      {ColorScheme::dark, false, false, white, 0.10, 0.10},
      {ColorScheme::light, false, false, black, 0.055, 0.055},
  };
  for (const Case& c : cases) {
    const QColor fill = GlassSubtleSurface::fill(c.scheme, kAccent, c.hovered, c.emphasized);
    const QColor border = GlassSubtleSurface::border(c.scheme, kAccent, c.hovered, c.emphasized);
    EXPECT_EQ(fill.rgb(), c.base.rgb());
    // The 0.003 tolerance allows for alpha being rounded to 8 bits.
    EXPECT_NEAR(fill.alphaF(), c.fill, 0.003);
    EXPECT_EQ(border.rgb(), c.base.rgb());
    EXPECT_NEAR(border.alphaF(), c.border, 0.003);
  }
}

TEST(GlassSubtleSurfaceTest, TheBorderStaysInsideTheShape) {
  // 80 device pixels at ratio 2 is 40 points, so the square from 10 to 30 covers device pixels
  // 20..59.
  QImage image(80, 80, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(2);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    QPainterPath square;
    square.addRect(QRectF(10, 10, 20, 20));
    GlassSubtleSurface::paint(painter, square, ColorScheme::dark, kAccent, false, true);
  }
  // Device pixels: the shape covers 20..59; the 0.5 border is its outermost pixel.
  EXPECT_EQ(qAlpha(image.pixel(19, 40)), 0) << "nothing outside";
  // Row 40 crosses the middle of the square. This case is emphasized, dark and at rest, so the
  // fill alpha should be 0.25 × 255 ≈ 64.
  const int fillAlpha = qAlpha(image.pixel(40, 40));
  EXPECT_NEAR(fillAlpha, 0.25 * 255, 1.5);
  // Pixel 20 is the shape's first column, where the border lies over the fill. Pixel 21 is fill
  // only, so the border is one device pixel wide and lies inside the shape.
  EXPECT_GT(qAlpha(image.pixel(20, 40)), fillAlpha) << "border over the fill at the edge";
  EXPECT_EQ(qAlpha(image.pixel(21, 40)), fillAlpha);
}

TEST(HeadlessRenderTest, RendersAtTwiceTheSizeOnTransparencyAndWritesPng) {
  QWidget widget;
  widget.setAttribute(Qt::WA_TranslucentBackground);
  HeadlessRender::prepare(widget, QSize(30, 20));
  const QImage image = HeadlessRender::render(widget);
  // A widget of 30 by 20 points renders to 60 by 40 device pixels.
  EXPECT_EQ(image.size(), QSize(60, 40));
  EXPECT_EQ(image.devicePixelRatio(), 2.0);
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
  // Rendering leaves the widget hidden.
  EXPECT_FALSE(widget.isVisible());

  testing::TemporaryDirectory directory;
  const QString file = QString::fromStdString((directory / "widget.png").string());
  ASSERT_TRUE(HeadlessRender::writePng(widget, file));
  EXPECT_EQ(QImage(file).size(), QSize(60, 40));
  // writePng reports failure when the target folder does not exist.
  EXPECT_FALSE(HeadlessRender::writePng(
      widget, QString::fromStdString((directory / "missing" / "widget.png").string())));
}

}  // namespace
}  // namespace pellora
