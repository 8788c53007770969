/*
 * Table-driven tests of PanelPositioner::frame, which places a panel window inside a visible
 * screen frame, either under an anchor rectangle or at the top right. The y axis points up: a
 * frame's top edge is y + height. Each Case gives the requested size, the optional anchor, the
 * screen area and the padding around the card, plus the exact rectangle expected after rounding.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/panel/PanelPositioner.h"

namespace pellora {
namespace {

// panelSize includes padding on every side, so the card inside is narrower and shorter by twice
// the padding; with 472 x 388 and padding 44 the card is 384 x 300.
struct Case {
  std::string name;
  Size panelSize;
  std::optional<Rect> anchor;
  Rect visibleFrame;
  double padding;
  Rect expected;
};

// A screen area 1440 wide whose top edge is at y = 1000.
constexpr Rect kDesktop{0, 0, 1440, 1000};

class PanelPositionerTest : public ::testing::TestWithParam<Case> {};

TEST_P(PanelPositionerTest, PlacesTheWindow) {
  const Case& c = GetParam();
  // The 10 is the side and bottom margin and the 6 is the gap below the top edge. Without an
  // anchor, a 384 x 300 card gets x = 1440 - 10 - 384 = 1046 and y = 1000 - 6 - 300 = 694. In the
  // first case the card starts at 743.52 and goes up to 994, so the window, 44 further out on each
  // side, is at 699.52, which rounds to 700, and at 650.
  const Rect frame =
      PanelPositioner::frame(c.panelSize, c.anchor, c.visibleFrame, 10, 6, c.padding);
  // Rect equality alone would hide the numbers, so they are printed. In the far-right case the
  // card stops at 1046, leaving 10 free on the right, which puts the window at 1002. In the
  // far-left case the card is clamped to 10, putting the window at -34. A 188-wide request gets a
  // 240-wide card, so the window is 328. A 2000-tall request is limited to 980, the visible height
  // less two margins of 10, and ends at 14. Halves are rounded away from zero: 284.5 becomes 285
  // and -916.5 becomes -917.
  EXPECT_EQ(frame, c.expected) << "got " << frame.x << ", " << frame.y << ", " << frame.width
                               << ", " << frame.height;
}

// Cards of 384 x 300 under an anchor whose centre lies at x = 1020 start at 1020 - 0.72 * 384.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, PanelPositionerTest,
    ::testing::Values(Case{"CardAndWindowOfTheUsualPanel",
                           {472, 388},
                           Rect{1000, 1000, 40, 24},
                           kDesktop,
                           44,
                           {700, 650, 472, 388}},
                      Case{"AnchorAtTheFarRightKeepsTheCardTenInside",
                           {472, 388},
                           Rect{1400, 1000, 30, 24},
                           kDesktop,
                           44,
                           {1002, 650, 472, 388}},
                      Case{"AnchorAtTheFarLeftClampsToTheMargin",
                           {472, 388},
                           Rect{0, 1000, 30, 24},
                           kDesktop,
                           44,
                           {-34, 650, 472, 388}},
                      Case{"NarrowRequestBecomesTheMinimumWidth",
                           {188, 288},
                           std::nullopt,
                           kDesktop,
                           44,
                           {1146, 750, 328, 288}},
                      Case{"VisibleFrameNarrowerThanTheMinimumStillGetsIt",
                           {472, 388},
                           std::nullopt,
                           Rect{0, 0, 250, 1000},
                           44,
                           {-34, 650, 328, 388}},
                      Case{"NoAnchorOpensAtTheTopRight",
                           {384, 300},
                           std::nullopt,
                           kDesktop,
                           0,
                           {1046, 694, 384, 300}},
                      Case{"AnchorWithoutWidthCountsAsNone",
                           {384, 300},
                           Rect{100, 1000, 0, 24},
                           kDesktop,
                           0,
                           {1046, 694, 384, 300}},
                      Case{"AnchorBelowTheTopHangsUnderTheAnchor",
                           {384, 300},
                           Rect{700, 900, 40, 24},
                           kDesktop,
                           0,
                           {444, 594, 384, 300}},
                      Case{"TallRequestIsLimitedToTheVisibleHeight",
                           {384, 2000},
                           std::nullopt,
                           kDesktop,
                           0,
                           {1046, 14, 384, 980}},
                      Case{"ShortScreenGetsTheMinimumHeightAboveTheBottomMargin",
                           {384, 300},
                           std::nullopt,
                           Rect{0, 0, 1440, 100},
                           0,
                           {1046, 10, 384, 120}},
                      Case{"HalvesRoundAwayFromZeroOnTheRight",
                           {300, 300},
                           Rect{480.5, 1000, 40, 24},
                           kDesktop,
                           0,
                           {285, 694, 300, 300}},
                      Case{"HalvesRoundAwayFromZeroOnTheLeft",
                           {300, 300},
                           Rect{-720.5, 1000, 40, 24},
                           Rect{-1440, 0, 1440, 1000},
                           0,
                           {-917, 694, 300, 300}},
                      Case{"NegativePaddingCountsAsNone",
                           {384, 300},
                           std::nullopt,
                           kDesktop,
                           -5,
                           {1046, 694, 384, 300}},
                      Case{"SecondScreenWithItsOwnOrigin",
                           {472, 388},
                           Rect{2500, 1280, 30, 24},
                           Rect{1440, 200, 1920, 1080},
                           44,
                           {2195, 930, 472, 388}}),
    [](const ::testing::TestParamInfo<Case>& row) { return row.param.name; });

// Calling frame without the last three arguments must match explicit values of 10, 6 and 0.
TEST(PanelPositionerDefaultsTest, DefaultsAreTenSixAndNoPadding) {
  EXPECT_EQ(PanelPositioner::frame({384, 300}, std::nullopt, kDesktop),
            PanelPositioner::frame({384, 300}, std::nullopt, kDesktop, 10, 6, 0));
  // The no-anchor top-right position (1046, 694) also serves as the fixed result of the defaults.
  EXPECT_EQ(PanelPositioner::frame({384, 300}, std::nullopt, kDesktop),
            (Rect{1046, 694, 384, 300}));
}

}  // namespace
}  // namespace pellora
