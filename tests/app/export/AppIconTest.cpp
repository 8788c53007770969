#include <gtest/gtest.h>

#include <QImage>

#include <variant>

#include "app/export/ScreenshotExporter.h"
#include "tests/app/export/probe/DecodedPNG.h"

namespace pellora {
namespace {

using testing::decodedPNG;

// A point given as fractions of the side, measured from the bottom-left corner.
QRgb at(const QImage& image, double x, double y) {
  const int side = image.width();
  return image.pixel(static_cast<int>(x * side), side - 1 - static_cast<int>(y * side));
}

// White at `alpha` over the icon's dark plate (about 0.1 to 0.17 in each channel).
void expectWhiteOverPlate(QRgb value, double alpha, const char* where) {
  EXPECT_EQ(qAlpha(value), 255) << where;
  EXPECT_NEAR(qRed(value), 255 * alpha + 35 * (1 - alpha), 14) << where;
}

TEST(AppIconTest, DrawsTheSquareGradientBarAndTilesFromTheBottomLeft) {
  const QImage icon = decodedPNG(ScreenshotExporter::renderAppIconPNG(1024));
  ASSERT_EQ(icon.size(), QSize(1024, 1024));
  // Outside the rounded square, and in its cut-off corner.
  EXPECT_EQ(qAlpha(at(icon, 0.04, 0.5)), 0);
  EXPECT_EQ(qAlpha(at(icon, 0.09, 0.09)), 0);
  // The gradient: darker at the bottom edge, lighter at the top.
  const QRgb bottom = at(icon, 0.5, 0.1);
  const QRgb top = at(icon, 0.5, 0.9);
  EXPECT_EQ(qAlpha(bottom), 255);
  EXPECT_NEAR(qRed(bottom), 0.085 * 255, 3);
  EXPECT_NEAR(qBlue(bottom), 0.10 * 255, 3);
  EXPECT_NEAR(qRed(top), 0.165 * 255, 3);
  EXPECT_NEAR(qBlue(top), 0.19 * 255, 3);
  // The bar high up, the bright tile at the lower left, the faint one at the lower right.
  expectWhiteOverPlate(at(icon, 0.5, 0.661), 0.94, "bar");
  expectWhiteOverPlate(at(icon, 0.375, 0.435), 0.92, "left tile");
  expectWhiteOverPlate(at(icon, 0.642, 0.435), 0.38, "right tile");
  // Between the tiles and below them only the plate shows.
  EXPECT_LT(qRed(at(icon, 0.51, 0.435)), 50);
  EXPECT_LT(qRed(at(icon, 0.375, 0.29)), 50);
}

TEST(AppIconTest, StrokesTheRimInFaintWhite) {
  const QImage icon = decodedPNG(ScreenshotExporter::renderAppIconPNG(1024));
  ASSERT_FALSE(icon.isNull());
  // Half of the 14-pixel rim lies outside the square, at 0.08 of the side.
  const QRgb outer = at(icon, 0.5, 0.92 + 3.0 / 1024);
  EXPECT_NEAR(qAlpha(outer), 0.14 * 255, 3);
  EXPECT_NEAR(qRed(outer), 255, 2);
}

TEST(AppIconTest, ASizeThatCannotBeDrawnFails) {
  const auto png = ScreenshotExporter::renderAppIconPNG(0);
  ASSERT_TRUE(std::holds_alternative<ScreenshotExportError>(png));
  EXPECT_EQ(std::get<ScreenshotExportError>(png), ScreenshotExportError::pngEncodingFailed());
  EXPECT_EQ(std::get<ScreenshotExportError>(png).localizedDescription, "PNG encoding failed");
}

}  // namespace
}  // namespace pellora
