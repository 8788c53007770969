#include <gtest/gtest.h>

#include "ViewModelFixture.h"

namespace pellora::testing {
namespace {

using Ids = std::vector<std::string>;

// The lists as views read them from the view model, over one item of each kind.
class ControlCenterViewModelListsTest : public ViewModelFixture {
 protected:
  ControlCenterViewModelListsTest() { makeModel().items.set(oneItemOfEachKind()); }
};

TEST_F(ControlCenterViewModelListsTest, EachSearchFiltersOnlyItsOwnLists) {
  auto& vm = model();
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

}  // namespace
}  // namespace pellora::testing
