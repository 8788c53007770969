/*
 * Checks StatusIconRenderer's status-bar images: the two drawn icons, drawer and capsule, and
 * symbol icons fetched from an icon source. Drawn shapes are checked by probing the opacity at
 * points given in drawing coordinates. image() is checked for how it chooses between a drawn icon,
 * a requested symbol and the drawer fallback, and every result must be a mask whose colour bits
 * are all zero.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/icons/StatusIconRenderer.h"
#include "fakes/FakeApplicationIconSource.h"

namespace pellora {
namespace {

// The opacity at a point of the drawing (origin bottom left, y up) of an icon drawn at 4 pixels
// per point.
constexpr int kScale = 4;
// Converts drawing points to a pixel, so x of 9 at scale 4 is column 36. y is flipped against
// kDrawnIconPoints because rows count down from the top, and the alpha is the pixel's top byte.
int alphaAt(const IconBitmap& icon, double x, double y) {
  const int column = static_cast<int>(x * kScale);
  const int row = static_cast<int>((StatusIconRenderer::kDrawnIconPoints - y) * kScale);
  return static_cast<int>(
      icon.argbPremultiplied[static_cast<std::size_t>(row * icon.width + column)] >> 24);
}

// A mask keeps only opacity: every pixel's colour bits must be zero, whatever its alpha.
bool isMask(const IconBitmap& icon) {
  for (auto pixel : icon.argbPremultiplied) {
    if ((pixel & 0x00FFFFFFu) != 0) {
      return false;
    }
  }
  return true;
}

// A point in drawing coordinates and whether it must be fully opaque or fully clear.
struct Probe {
  std::string where;
  double x, y;
  bool inked;
};

void expectProbes(const IconBitmap& icon, const std::vector<Probe>& probes) {
  for (const auto& probe : probes) {
    const int alpha = alphaAt(icon, probe.x, probe.y);
    if (probe.inked) {
      EXPECT_EQ(alpha, 255) << probe.where;
    } else {
      EXPECT_EQ(alpha, 0) << probe.where;
    }
  }
}

TEST(StatusIconRendererTest, DrawerShapesSitWhereTheirRectanglesSay) {
  // 18 points at 4 pixels per point gives the 72-pixel square the probes assume.
  const auto icon = StatusIconRenderer::drawerIcon(18 * kScale);
  ASSERT_TRUE(icon.isSquareOf(72));
  expectProbes(icon, {{"lid", 9, 14.9, true},
                      {"gap between lid and body", 9, 13.4, false},
                      {"body top edge", 9, 12.0, true},
                      {"body left edge", 2.2, 7, true},
                      {"left of the body", 1.0, 7, false},
                      {"left compartment", 6.7, 7, true},
                      {"between the compartments", 9.5, 7, false},
                      {"right compartment", 11.8, 7, true},
                      {"inside the body right of the compartments", 14.5, 7, false},
                      {"body bottom edge", 9, 2.2, true},
                      {"below the body", 9, 0.8, false}});
}

TEST(StatusIconRendererTest, CapsuleShapesSitWhereTheirRectanglesSay) {
  const auto icon = StatusIconRenderer::capsuleIcon(18 * kScale);
  expectProbes(icon, {{"outline top", 9, 14.4, true},
                      {"above the outline", 9, 15.6, false},
                      {"outline left", 1.2, 9, true},
                      {"large dot", 6.2, 9, true},
                      {"between large dot and first small dot", 9.4, 9, false},
                      {"first small dot", 11.3, 9, true},
                      {"second small dot", 14.4, 9, true},
                      {"inside the outline under the dots", 11.3, 5.8, false}});
}

// Drawn icons have a fixed size. Point sizes 14 and 30 give the same 18-pixel image at scale 1,
// the drawer is 36 pixels at scale 2, and no symbol is ever requested.
TEST(StatusIconRendererTest, DrawnIconsIgnoreThePointSize) {
  FakeApplicationIconSource symbols;
  const auto small = StatusIconRenderer::image("bento.capsule", 14, 1, symbols);
  const auto large = StatusIconRenderer::image("bento.capsule", 30, 1, symbols);
  EXPECT_TRUE(small.isSquareOf(18));
  EXPECT_EQ(small, large);
  EXPECT_EQ(StatusIconRenderer::image("bento.drawer", 30, 2, symbols),
            StatusIconRenderer::drawerIcon(36));
  EXPECT_TRUE(symbols.symbolRequests().empty());
}

TEST(StatusIconRendererTest, UnknownSymbolGivesTheDrawer) {
  FakeApplicationIconSource symbols;
  // The symbol is requested at point size times scale, 14 × 2 = 28; when the source has none, the
  // 36-pixel drawer is used.
  const auto icon = StatusIconRenderer::image("no.such.symbol", 14, 2, symbols);
  EXPECT_EQ(icon, StatusIconRenderer::drawerIcon(36));
  EXPECT_EQ(symbols.symbolRequests(),
            (std::vector<std::pair<std::string, int>>{{"no.such.symbol", 28}}));
}

TEST(StatusIconRendererTest, KnownSymbolIsAskedForAtThePointSizeAndBecomesAMask) {
  FakeApplicationIconSource symbols;
  symbols.setSymbol("square.grid.2x2", FakeApplicationIconSource::solid(0x80402010u, 30));
  // Point size 15 at scale 2 requests 30 pixels. The mask keeps the alpha byte and clears the
  // colour bits, so 0x80402010 becomes 0x80000000.
  const auto icon = StatusIconRenderer::image("square.grid.2x2", 15, 2, symbols);
  EXPECT_EQ(symbols.symbolRequests(),
            (std::vector<std::pair<std::string, int>>{{"square.grid.2x2", 30}}));
  ASSERT_TRUE(icon.isSquareOf(30));
  EXPECT_EQ(icon.argbPremultiplied.front(), 0x80000000u);
  EXPECT_EQ(icon.pointSize, 15);
  EXPECT_EQ(icon.accessibilityDescription, "Pellora");
}

TEST(StatusIconRendererTest, SymbolOfTheWrongSizeGivesTheDrawer) {
  FakeApplicationIconSource symbols;
  symbols.setSymbol("circle", FakeApplicationIconSource::solid(0xFF000000u, 12));
  // A 12-pixel symbol answering a 14-pixel request is rejected for the 18-pixel drawer.
  EXPECT_EQ(StatusIconRenderer::image("circle", 14, 1, symbols),
            StatusIconRenderer::drawerIcon(18));
}

TEST(StatusIconRendererTest, EveryResultIsAMask) {
  FakeApplicationIconSource symbols;
  symbols.setSymbol("star", FakeApplicationIconSource::solid(0xFFFFFFFFu, 14));
  // Covers both drawn keys, a found symbol and an unknown key; the white symbol must lose its
  // colour too.
  for (const std::string key : {"bento.drawer", "bento.capsule", "star", "unknown"}) {
    const auto icon = StatusIconRenderer::image(key, 14, 1, symbols);
    EXPECT_TRUE(isMask(icon)) << key;
    EXPECT_FALSE(icon.argbPremultiplied.empty()) << key;
  }
}

}  // namespace
}  // namespace pellora
