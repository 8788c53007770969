/*
 * Checks the lists that views read from the view model, computed from an item list set directly
 * instead of refreshed. The panel search (searchText) and the board search (settingsSearchText)
 * each filter only their own lists. Counts ignore both searches and system items. Running items
 * whose status is passive count as idle and are listed with the inactive ones unless inactive apps
 * are shown. Seven third-party items are used: alpha and beta as large cards, gamma and delta as
 * circles, echo pinned, and foxtrot and golf hidden.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ViewModelFixture.h"

namespace pellora::testing {
namespace {

using Ids = std::vector<std::string>;

// The lists as views read them from the view model, over one item of each kind.
class ControlCenterViewModelListsTest : public ViewModelFixture {
 protected:
  // Setting items directly skips discovery and layout merging, so the lists see exactly these
  // items.
  ControlCenterViewModelListsTest() { makeModel().items.set(oneItemOfEachKind()); }
};

TEST_F(ControlCenterViewModelListsTest, EachSearchFiltersOnlyItsOwnLists) {
  auto& vm = model();
  // The board's panel zone lists all four panel-zone items even though the panel search would
  // match none of them.
  vm.searchText.set("echo");
  EXPECT_EQ(ids(vm.kanbanPanelItems()),
            (Ids{"com.example.alpha", "com.example.beta", "org.sample.gamma", "org.sample.delta"}))
      << "the panel's search does not reach the board";
  vm.searchText.set("");
  vm.settingsSearchText.set("echo");
  EXPECT_EQ(ids(vm.largeCardItems()), Ids{"com.example.alpha"})
      << "nor does the board's reach the panel";
}

TEST_F(ControlCenterViewModelListsTest, CountsIgnoreSearchesAndSystemItems) {
  auto& vm = model();
  vm.settingsSearchText.set("alpha");
  vm.searchText.set("alpha");
  // The counts per placement add up to seven, and "alpha" in both searches changes none of them.
  const std::vector<std::pair<EditFilter, int>> expected = {{EditFilter::all, 7},
                                                            {EditFilter::largeCard, 2},
                                                            {EditFilter::circleButton, 2},
                                                            {EditFilter::pinnedTopBar, 1},
                                                            {EditFilter::hidden, 2}};
  for (const auto& [filter, count] : expected) {
    EXPECT_EQ(vm.countForFilter(filter), count) << rawValue(filter);
  }
  // The tucked items are the running ones that are not pinned; echo is pinned, so it is left out.
  EXPECT_EQ(vm.tuckedRunningCount(), 3) << "alpha, gamma and foxtrot";
  EXPECT_EQ(ids(vm.inactiveThirdPartyItems()), (Ids{"com.example.beta", "org.sample.delta"}));
  EXPECT_EQ(vm.thirdPartyItems().size(), 7u);
}

TEST_F(ControlCenterViewModelListsTest, IdleItemsAreListedWithTheInactiveOnes) {
  auto& vm = model();
  const auto contains = [](const std::vector<MenuBarAppItem>& items, const std::string& id) {
    return std::any_of(items.begin(), items.end(),
                       [&](const MenuBarAppItem& item) { return item.bundleIdentifier == id; });
  };
  const std::string alpha = "com.example.alpha";
  for (const auto status :
       {MenuBarItemStatus::active, MenuBarItemStatus::needsAttention, MenuBarItemStatus::passive}) {
    SCOPED_TRACE(rawValue(status));
    auto items = oneItemOfEachKind();
    for (auto& item : items) {
      if (item.bundleIdentifier == alpha) {
        ASSERT_TRUE(item.isRunning);
        item.status = status;
      }
    }
    vm.items.set(items);
    // Only passive counts as idle: alpha leaves the large cards and joins the inactive list.
    // Active and needsAttention keep it a running card.
    const bool idle = status == MenuBarItemStatus::passive;
    EXPECT_EQ(contains(vm.largeCardItems(), alpha), !idle);
    EXPECT_EQ(contains(vm.inactiveThirdPartyItems(), alpha), idle);
    // Shown with the inactive applications when they are.
    vm.setShowInactiveApps(true);
    EXPECT_TRUE(contains(vm.largeCardItems(), alpha));
    // Switching the flag back keeps the next status case starting from the default.
    vm.setShowInactiveApps(false);
  }
}

}  // namespace
}  // namespace pellora::testing
