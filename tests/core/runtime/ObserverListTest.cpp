/*
 * Tests of ObserverList and ObserverSubscription: observers are called in the order they were
 * added, and a subscription controls how long its observer stays in the list, whether it is
 * overwritten, moved or cancelled, even during a notification.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/runtime/ObserverList.h"

namespace pellora {
namespace {

TEST(ObserverListTest, CallsObserversInTheOrderTheyWereAdded) {
  ObserverList<int> list;
  std::vector<int> calls;
  auto first = list.add([&](int value) { calls.push_back(value); });
  auto second = list.add([&](int value) { calls.push_back(10 * value); });
  list.notify(2);
  EXPECT_EQ(calls, (std::vector<int>{2, 20}));
}

TEST(ObserverListTest, AnOverwrittenSubscriptionNoLongerCallsItsObserver) {
  ObserverList<> list;
  int replaced = 0;
  int current = 0;
  auto subscription = list.add([&] { ++replaced; });
  // Assigning a new subscription to the variable removes the old observer from the list, leaving
  // one entry.
  subscription = list.add([&] { ++current; });
  list.notify();
  EXPECT_EQ(replaced, 0);
  EXPECT_EQ(current, 1);
  EXPECT_EQ(list.size(), 1u);
}

TEST(ObserverListTest, MovingASubscriptionKeepsItsObserverExactlyOnce) {
  ObserverList<> list;
  int calls = 0;
  auto original = list.add([&] { ++calls; });
  ObserverSubscription moved(std::move(original));
  ObserverSubscription assigned;
  assigned = std::move(moved);
  // Cancelling moved-from subscriptions does nothing, because only assigned still owns the
  // observer.
  original.cancel();
  moved.cancel();
  list.notify();
  EXPECT_EQ(calls, 1);
  assigned.cancel();
  list.notify();
  EXPECT_EQ(calls, 1);
}

TEST(ObserverListTest, AnObserverRemovedDuringANotificationIsNotCalled) {
  ObserverList<> list;
  int second = 0;
  ObserverSubscription secondSubscription;
  // The first observer cancels the second while notify is running, so the second must be skipped
  // in that same pass.
  auto first = list.add([&] { secondSubscription.cancel(); });
  secondSubscription = list.add([&] { ++second; });
  list.notify();
  EXPECT_EQ(second, 0);
  EXPECT_EQ(list.size(), 1u);
}

}  // namespace
}  // namespace pellora
