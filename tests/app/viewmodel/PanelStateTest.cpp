/*
 * These tests cover PanelState, which derives the panel's item groups, hover title, width,
 * temporary expansion and toast from a MergedItemList, the settings, the visibility engine and the
 * scheduler. The fixture seeds the list with one item of each kind and builds the panel over those
 * parts. Each test then changes a setting, the search text or the clock and reads the derived
 * values or their announcements.
 */
#include <gtest/gtest.h>

#include "ViewModelPartsFixture.h"
#include "app/viewmodel/PanelState.h"

namespace pellora::testing {
namespace {

using Ids = std::vector<std::string>;

// A panel over a list with one item of each kind.
class PanelStateTest : public ViewModelPartsFixture {
 protected:
  PanelStateTest() { makePanel(); }

  // A panel over new parts made from the files as they are now.
  void makePanel() {
    // The old panel is dropped first because it was built over the parts makeParts is about to
    // replace.
    panel_.reset();
    makeParts();
    itemList().items.set(oneItemOfEachKind());
    // Announcements are cleared after construction so the seeding and panel creation count as
    // nothing.
    panel_ = std::make_unique<PanelState>(changes, itemList(), settings(), engine(), scheduler);
    clearAnnouncements();
  }

  PanelState& panel() { return *panel_; }

 private:
  std::unique_ptr<PanelState> panel_;
};

TEST_F(PanelStateTest, ListsFollowSearchAndTheInactiveSetting) {
  struct Case {
    const char* search;
    bool showInactive;
    Ids large;
    Ids circle;
    Ids pinned;
  };
  // Whitespace-only search acts as empty. Search is trimmed and case-insensitive, and it matches
  // effective titles ("gee") and live text ("42"). A search also shows stopped matches whatever
  // the setting. "clock" finds nothing in any group.
  const std::vector<Case> cases = {
      {"", false, {"com.example.alpha"}, {"org.sample.gamma"}, {"com.example.echo"}},
      {" \n", false, {"com.example.alpha"}, {"org.sample.gamma"}, {"com.example.echo"}},
      {"",
       true,
       {"com.example.alpha", "com.example.beta"},
       {"org.sample.gamma", "org.sample.delta"},
       {"com.example.echo"}},
      // A search lists stopped applications that match, whatever the setting.
      {"BETA", false, {"com.example.beta"}, {}, {}},
      {"  org  ", false, {}, {"org.sample.gamma", "org.sample.delta"}, {}},
      {"gee", false, {}, {"org.sample.gamma"}, {}},
      {"gamma", false, {}, {"org.sample.gamma"}, {}},
      {"42", false, {"com.example.alpha"}, {}, {}},
      {"clock", true, {}, {}, {}},
  };
  for (const auto& testCase : cases) {
    panel().searchText.set(testCase.search);
    settings().showInactiveApps.set(testCase.showInactive);
    EXPECT_EQ(ids(panel().largeCardItems()), testCase.large) << "'" << testCase.search << "'";
    EXPECT_EQ(ids(panel().circleButtonItems()), testCase.circle) << "'" << testCase.search << "'";
    EXPECT_EQ(ids(panel().pinnedTopBarItems()), testCase.pinned) << "'" << testCase.search << "'";
    // The compact list is the large cards followed by the circle buttons, in that order.
    Ids compact = testCase.large;
    compact.insert(compact.end(), testCase.circle.begin(), testCase.circle.end());
    EXPECT_EQ(ids(panel().allCompactVisibleItems()), compact);
  }
}

TEST_F(PanelStateTest, TheInactiveDrawerIgnoresSearchAndSetting) {
  for (const auto& [search, showInactive] :
       {std::pair{"", false}, std::pair{"alpha", false}, std::pair{"", true}}) {
    panel().searchText.set(search);
    settings().showInactiveApps.set(showInactive);
    // Beta and delta are always the inactive ones, whatever the search or setting.
    EXPECT_EQ(ids(panel().inactiveThirdPartyItems()), (Ids{"com.example.beta", "org.sample.delta"}))
        << "'" << search << "'";
  }
}

TEST_F(PanelStateTest, TheHoveredTitleFollowsTheHoveredItem) {
  EXPECT_EQ(panel().hoveredItemTitle(), std::nullopt);
  panel().hoveredBundleID.set("com.example.beta");
  EXPECT_EQ(panel().hoveredItemTitle(), "Beta");
  panel().hoveredBundleID.set("com.example.alpha");
  EXPECT_EQ(panel().hoveredItemTitle(), "Alpha · 42%");
}

TEST_F(PanelStateTest, WidthFollowsTheDensity) {
  for (const auto& [mode, width] :
       {std::pair{PanelDensityMode::standard, 384.0}, std::pair{PanelDensityMode::compact, 368.0},
        std::pair{PanelDensityMode::miniIcons, 348.0}}) {
    settings().densityMode.set(mode);
    // Each density has its own width: 384, 368 and 348 points.
    EXPECT_EQ(panel().preferredPanelWidth(), width);
  }
}

TEST_F(PanelStateTest, TemporaryExpandIsAnnouncedForTheEngineState) {
  UserLayoutConfig layout;
  layout.isTopBarHidingEnabled = true;
  writeLayout(layout);
  makePanel();
  // Hiding is enabled in the layout and synced so the engine has something to expand.
  itemList().syncTopBarVisibility();  // the engine expands only while it hides
  std::vector<VisibilityEngineStatus> reported;
  engine().onStatusChange = [&](const VisibilityEngineStatus& status) {
    reported.push_back(status);
  };

  panel().toggleTemporaryExpand();
  EXPECT_TRUE(panel().isTemporarilyExpanded());
  EXPECT_EQ(announcements(ViewModelProperty::isTemporarilyExpanded), 1);
  ASSERT_FALSE(reported.empty());
  EXPECT_EQ(reported.back(), VisibilityEngineStatus::temporarilyExpanded());
  panel().toggleTemporaryExpand();
  EXPECT_FALSE(panel().isTemporarilyExpanded());
  EXPECT_EQ(announcements(ViewModelProperty::isTemporarilyExpanded), 2);
}

TEST_F(PanelStateTest, ANewToastReplacesTheTextAndRestartsItsLifetime) {
  panel().showToast("first");
  scheduler.advanceBy(1.0);
  panel().showToast("second");
  EXPECT_EQ(panel().toastMessage(), "second");
  scheduler.advanceBy(3.1);
  EXPECT_EQ(panel().toastMessage(), "second") << "the first toast's removal was cancelled";
  scheduler.advanceBy(0.2);
  // Trace: "second" is shown at 1 s, is still there at 4.1 s and is gone by 4.3 s. The three
  // announcements are first, second and cleared; no later removal fires.
  EXPECT_EQ(panel().toastMessage(), std::nullopt);
  EXPECT_EQ(announcements(ViewModelProperty::toastMessage), 3);
  scheduler.advanceBy(10);
  EXPECT_EQ(announcements(ViewModelProperty::toastMessage), 3);
}

}  // namespace
}  // namespace pellora::testing
