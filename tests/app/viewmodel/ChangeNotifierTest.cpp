/*
 * Tests the property announcements of ChangeNotifier and Published and how subscriptions end. It
 * also covers PanelHoverState's reset and the placement each EditFilter maps to.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/viewmodel/ChangeNotifier.h"
#include "app/viewmodel/EditFilter.h"
#include "app/viewmodel/PanelHoverState.h"

namespace pellora {
namespace {

TEST(ChangeNotifierTest, AnnouncesEveryWriteUnlessOnlyChangesAreAsked) {
  ChangeNotifier changes;
  Published<int> count{changes, ViewModelProperty::updateState};
  Published<std::string> text{changes, ViewModelProperty::searchText};
  std::vector<ViewModelProperty> seen;
  auto subscription =
      changes.observe([&](ViewModelProperty property) { seen.push_back(property); });
  // set announces whatever the value, while setIfChanged announces and returns true only for a new
  // value. Of the four writes, three therefore reach `seen`.
  count.set(0);
  EXPECT_FALSE(count.setIfChanged(0));
  EXPECT_TRUE(count.setIfChanged(2));
  text.set("");
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(seen, (std::vector<ViewModelProperty>{ViewModelProperty::updateState,
                                                  ViewModelProperty::updateState,
                                                  ViewModelProperty::searchText}))
      << "each property announces itself";
}

TEST(ChangeNotifierTest, SubscriptionsEndWhenDestroyedEvenDuringAnAnnouncement) {
  ChangeNotifier changes;
  int first = 0;
  int second = 0;
  ChangeNotifier::Subscription secondSubscription;
  auto firstSubscription = changes.observe([&](ViewModelProperty) {
    ++first;
    // The first observer cancels the second during the announcement; the second is skipped even
    // within that same announcement.
    secondSubscription.cancel();
  });
  secondSubscription = changes.observe([&](ViewModelProperty) { ++second; });
  changes.announce(ViewModelProperty::items);
  changes.announce(ViewModelProperty::items);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 0);
  {
    // Destroyed at the end of this block, so the following announcement never reaches it.
    auto temporary = changes.observe([&](ViewModelProperty) { ++second; });
  }
  changes.announce(ViewModelProperty::items);
  EXPECT_EQ(second, 0);
}

TEST(ChangeNotifierTest, ReplacingASubscriptionEndsTheObserverItHeld) {
  ChangeNotifier changes;
  int replaced = 0;
  int current = 0;
  auto subscription = changes.observe([&](ViewModelProperty) { ++replaced; });
  // The assignment destroys the old subscription, so only `current` counts.
  subscription = changes.observe([&](ViewModelProperty) { ++current; });
  changes.announce(ViewModelProperty::items);
  EXPECT_EQ(replaced, 0);
  EXPECT_EQ(current, 1);
}

TEST(PanelHoverStateTest, ResetAnnouncesOnlyFieldsThatWereSet) {
  PanelHoverState hover;
  int announcements = 0;
  auto subscription = hover.changes.observe([&](ViewModelProperty) { ++announcements; });
  // Nothing is set yet, so reset announces nothing.
  hover.reset();
  EXPECT_EQ(announcements, 0);
  hover.hoveredBundleID.set("com.example.a");
  // Zeroed so that only what reset announces is counted, not the set.
  announcements = 0;
  hover.reset();
  EXPECT_EQ(announcements, 1);
  EXPECT_EQ(hover.hoveredBundleID(), std::nullopt);
}

TEST(EditFilterTest, EachFilterButAllAcceptsThePlacementOfTheSameName) {
  // Only all has no placement to accept.
  EXPECT_EQ(placementOf(EditFilter::all), std::nullopt);
  EXPECT_EQ(placementOf(EditFilter::hidden), ItemPlacement::hidden);
  EXPECT_EQ(placementOf(EditFilter::pinnedTopBar), ItemPlacement::pinnedTopBar);
}

}  // namespace
}  // namespace pellora
