/*
 * Tests for MenuBarAppItem's derived text, field defaults and equality, and the raw-value and
 * cycling helpers of ItemPlacement and PanelDensityMode. Each case builds items by hand and checks
 * one computed value against a literal.
 */
#include <gtest/gtest.h>

#include "core/model/MenuBarAppItem.h"
#include "core/model/PanelDensityMode.h"

namespace pellora {
namespace {

// Builds an item whose display name keeps a space on each side, so the tests can tell when the
// name is returned untouched rather than trimmed.
MenuBarAppItem item(std::optional<std::string> customTitle = {},
                    std::optional<std::string> live = {}) {
  MenuBarAppItem result{.bundleIdentifier = "com.example.clock", .displayName = " Clock "};
  result.customTitle = std::move(customTitle);
  result.liveStatusText = std::move(live);
  return result;
}

TEST(MenuBarAppItemTest, EffectiveTitlePrefersATrimmedCustomTitleElseTheUntrimmedName) {
  EXPECT_EQ(item().effectiveTitle(), " Clock ");
  // A custom title made only of whitespace counts as absent, so the padded display name comes back
  // as it is.
  EXPECT_EQ(item(" \n\t").effectiveTitle(), " Clock ");
  EXPECT_EQ(item("  Time  ").effectiveTitle(), "Time");
}

TEST(MenuBarAppItemTest, CleanLiveStatusDropsBlankText) {
  EXPECT_EQ(item({}, "\n").cleanLiveStatus(), std::nullopt);
  EXPECT_EQ(item({}, " 42% ").cleanLiveStatus(), "42%");
  EXPECT_EQ(item().cleanLiveStatus(), std::nullopt);
}

TEST(MenuBarAppItemTest, DefaultsAndEqualityCoverEveryField) {
  const MenuBarAppItem plain{.bundleIdentifier = "a", .displayName = "A"};
  // 9999 is the default trailing position that a plain item must report.
  EXPECT_EQ(plain.trailingPosition, 9999);
  EXPECT_EQ(plain.placement, ItemPlacement::circleButton);
  EXPECT_EQ(plain.sortOrder, 0);
  MenuBarAppItem reordered = plain;
  reordered.sortOrder = 1;
  EXPECT_NE(plain, reordered);
  // Equality compares every field, but id() does not depend on sortOrder, so two unequal items can
  // still share an id.
  EXPECT_EQ(plain.id(), reordered.id());
  MenuBarAppItem located = plain;
  located.appURL = "/Applications/A.app";
  EXPECT_NE(plain, located);
}

TEST(ItemPlacementTest, RawValuesAreExactAndOnlyPinnedStaysInTheTopBar) {
  for (ItemPlacement placement : allCases<ItemPlacement>()) {
    // Converting each case to its raw value and back must give the same case, so no two cases may
    // share a raw value.
    EXPECT_EQ(fromRawValue<ItemPlacement>(rawValue(placement)), placement);
    EXPECT_EQ(hidesFromTopBar(placement), placement != ItemPlacement::pinnedTopBar);
  }
  // Raw-value lookup is case-sensitive and needs the whole word; a prefix or a different
  // capitalisation gives nullopt.
  EXPECT_EQ(fromRawValue<ItemPlacement>("PinnedTopBar"), std::nullopt);
  EXPECT_EQ(fromRawValue<ItemPlacement>("pinned"), std::nullopt);
  EXPECT_EQ(allCases<ItemPlacement>().front(), ItemPlacement::pinnedTopBar);
}

TEST(PanelDensityModeTest, NextCyclesThroughAllThreeAndSymbolsDiffer) {
  for (PanelDensityMode mode : allCases<PanelDensityMode>()) {
    // No mode maps to itself and three steps of next() return to the start, so the three modes
    // form a single cycle.
    EXPECT_NE(next(mode), mode);
    EXPECT_EQ(next(next(next(mode))), mode);
  }
  EXPECT_EQ(next(PanelDensityMode::miniIcons), PanelDensityMode::compact);
  EXPECT_EQ(symbolName(PanelDensityMode::standard), "rectangle.grid.1x2");
  EXPECT_EQ(fromRawValue<PanelDensityMode>("compact"), PanelDensityMode::compact);
}

}  // namespace
}  // namespace pellora
