#include <gtest/gtest.h>

#include "ViewModelFixture.h"

namespace pellora::testing {
namespace {

using Ids = std::vector<std::string>;

MenuBarAppItem item(std::string id, std::string name, ItemPlacement placement, bool running,
                    std::optional<std::string> live = std::nullopt,
                    std::optional<std::string> customTitle = std::nullopt) {
  return {.bundleIdentifier = std::move(id),
          .displayName = std::move(name),
          .customTitle = std::move(customTitle),
          .liveStatusText = std::move(live),
          .isRunning = running,
          .placement = placement};
}

// One item of each kind, in display order.
class ControlCenterViewModelListsTest : public ViewModelFixture {
 protected:
  ControlCenterViewModelListsTest() {
    makeModel().items.set({
        {.bundleIdentifier = "com.apple.clock",
         .displayName = "Clock",
         .isRunning = true,
         .isSystemItem = true,
         .placement = ItemPlacement::largeCard},
        item("com.example.alpha", "Alpha", ItemPlacement::largeCard, true, "  42% \n"),
        item("com.example.beta", "Beta", ItemPlacement::largeCard, false),
        item("org.sample.gamma", "Gamma", ItemPlacement::circleButton, true, std::nullopt, "Gee"),
        item("org.sample.delta", "Delta", ItemPlacement::circleButton, false),
        item("com.example.echo", "Echo", ItemPlacement::pinnedTopBar, true),
        item("com.example.foxtrot", "Foxtrot", ItemPlacement::hidden, true),
        item("com.example.golf", "Golf", ItemPlacement::hidden, false),
    });
  }
};

TEST_F(ControlCenterViewModelListsTest, PanelListsFollowSearchAndTheInactiveSetting) {
  struct Case {
    const char* search;
    bool showInactive;
    Ids large;
    Ids circle;
    Ids pinned;
  };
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
  auto& vm = model();
  for (const auto& testCase : cases) {
    vm.searchText.set(testCase.search);
    vm.showInactiveApps.set(testCase.showInactive);
    EXPECT_EQ(ids(vm.largeCardItems()), testCase.large) << "'" << testCase.search << "'";
    EXPECT_EQ(ids(vm.circleButtonItems()), testCase.circle) << "'" << testCase.search << "'";
    EXPECT_EQ(ids(vm.pinnedTopBarItems()), testCase.pinned) << "'" << testCase.search << "'";
    Ids compact = testCase.large;
    compact.insert(compact.end(), testCase.circle.begin(), testCase.circle.end());
    EXPECT_EQ(ids(vm.allCompactVisibleItems()), compact);
  }
}

TEST_F(ControlCenterViewModelListsTest, BoardListsFollowTheBoardSearchAndTheRunningFilter) {
  struct Case {
    const char* search;
    bool onlyRunning;
    Ids pinned;
    Ids panel;
    Ids hidden;
  };
  const std::vector<Case> cases = {
      {"",
       false,
       {"com.example.echo"},
       {"com.example.alpha", "com.example.beta", "org.sample.gamma", "org.sample.delta"},
       {"com.example.foxtrot", "com.example.golf"}},
      {"",
       true,
       {"com.example.echo"},
       {"com.example.alpha", "org.sample.gamma"},
       {"com.example.foxtrot"}},
      {"com",
       false,
       {"com.example.echo"},
       {"com.example.alpha", "com.example.beta"},
       {"com.example.foxtrot", "com.example.golf"}},
      {"Gee", false, {}, {"org.sample.gamma"}, {}},
      // Live text is searched in the panel only.
      {"42", false, {}, {}, {}},
      {"golf", true, {}, {}, {}},
  };
  auto& vm = model();
  vm.searchText.set("echo");  // the panel's search does not reach the board
  for (const auto& testCase : cases) {
    vm.settingsSearchText.set(testCase.search);
    vm.settingsOnlyRunning.set(testCase.onlyRunning);
    EXPECT_EQ(ids(vm.kanbanPinnedItems()), testCase.pinned) << "'" << testCase.search << "'";
    EXPECT_EQ(ids(vm.kanbanPanelItems()), testCase.panel) << "'" << testCase.search << "'";
    EXPECT_EQ(ids(vm.kanbanHiddenItems()), testCase.hidden) << "'" << testCase.search << "'";
  }
}

TEST_F(ControlCenterViewModelListsTest, EditListFiltersByPlacementAndBoardSearchButNotByRunning) {
  auto& vm = model();
  vm.settingsOnlyRunning.set(true);
  EXPECT_EQ(ids(vm.filteredEditItems()).size(), 7u);
  vm.editFilter.set(EditFilter::hidden);
  EXPECT_EQ(ids(vm.filteredEditItems()), (Ids{"com.example.foxtrot", "com.example.golf"}));
  vm.settingsSearchText.set("GOLF");
  EXPECT_EQ(ids(vm.filteredEditItems()), Ids{"com.example.golf"});
  vm.editFilter.set(EditFilter::circleButton);
  vm.settingsSearchText.set("sample");
  EXPECT_EQ(ids(vm.filteredEditItems()), (Ids{"org.sample.gamma", "org.sample.delta"}));
}

TEST_F(ControlCenterViewModelListsTest, CountsIgnoreSearchesAndSystemItems) {
  auto& vm = model();
  vm.settingsSearchText.set("alpha");
  vm.searchText.set("alpha");
  const std::vector<std::pair<EditFilter, int>> expected = {{EditFilter::all, 7},
                                                            {EditFilter::largeCard, 2},
                                                            {EditFilter::circleButton, 2},
                                                            {EditFilter::pinnedTopBar, 1},
                                                            {EditFilter::hidden, 2}};
  for (const auto& [filter, count] : expected) {
    EXPECT_EQ(vm.countForFilter(filter), count) << rawValue(filter);
  }
  EXPECT_EQ(vm.tuckedRunningCount(), 3) << "alpha, gamma and foxtrot";
  EXPECT_EQ(ids(vm.inactiveThirdPartyItems()), (Ids{"com.example.beta", "org.sample.delta"}));
  EXPECT_EQ(vm.thirdPartyItems().size(), 7u);
}

TEST_F(ControlCenterViewModelListsTest, HoverTitlesUseTheEffectiveTitleAndTheCleanLiveText) {
  auto& vm = model();
  EXPECT_EQ(vm.hoveredTitle("com.example.alpha"), "Alpha · 42%");
  EXPECT_EQ(vm.hoveredTitle("org.sample.gamma"), "Gee");
  EXPECT_EQ(vm.hoveredTitle("com.apple.clock"), std::nullopt) << "system items have none";
  EXPECT_EQ(vm.hoveredTitle("com.example.unknown"), std::nullopt);
  EXPECT_EQ(vm.hoveredTitle(std::nullopt), std::nullopt);
  EXPECT_EQ(vm.hoveredItemTitle(), std::nullopt);
  vm.hoveredBundleID.set("com.example.beta");
  EXPECT_EQ(vm.hoveredItemTitle(), "Beta");
}

TEST_F(ControlCenterViewModelListsTest, PanelWidthFollowsTheDensity) {
  auto& vm = model();
  for (const auto& [mode, width] :
       {std::pair{PanelDensityMode::standard, 384.0}, std::pair{PanelDensityMode::compact, 368.0},
        std::pair{PanelDensityMode::miniIcons, 348.0}}) {
    vm.densityMode.set(mode);
    EXPECT_EQ(vm.preferredPanelWidth(), width);
  }
}

TEST_F(ControlCenterViewModelListsTest, LanguageTableFollowsTheChoiceAndTheSystemLanguages) {
  auto& vm = model();
  vm.language.set(AppLanguage::system);
  preferredLanguages = {"ko-KR", "en"};
  EXPECT_EQ(vm.L().lang, ResolvedLanguage::ko) << "read again on every access";
  preferredLanguages = {"zh-TW"};
  EXPECT_EQ(vm.L().lang, ResolvedLanguage::zhHant);
  vm.language.set(AppLanguage::fr);
  EXPECT_EQ(vm.L().lang, ResolvedLanguage::fr);
}

}  // namespace
}  // namespace pellora::testing
