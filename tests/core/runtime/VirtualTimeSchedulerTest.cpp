/*
 * Tests of VirtualTimeScheduler, whose clock moves only when the test advances it, and of
 * WeakOwner guards run through it. The scheduler keeps main-thread tasks, background work and
 * serial queues apart, so each test can choose which of them to run and then check the order and
 * the times seen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/runtime/WeakOwner.h"
#include "support/VirtualTimeScheduler.h"

namespace pellora {
namespace {

TEST(VirtualTimeSchedulerTest, RunsDelayedTasksInDueOrderThenPostingOrder) {
  VirtualTimeScheduler scheduler;
  std::vector<std::string> ran;
  scheduler.postAfter(1.0, [&] { ran.push_back("b@1"); });
  scheduler.postAfter(0.5, [&] { ran.push_back("a@0.5"); });
  scheduler.postAfter(1.0, [&] { ran.push_back("c@1"); });
  scheduler.post([&] { ran.push_back("now"); });

  // The task posted now and the one due at 0.5 run; the two due at 1.0 are still 0.01 away.
  scheduler.advanceBy(0.99);
  EXPECT_EQ(ran, (std::vector<std::string>{"now", "a@0.5"}));
  // Both tasks due at 1.0 run in the order they were posted, and the clock stops at exactly 1.0.
  scheduler.advanceBy(0.01);
  EXPECT_EQ(ran, (std::vector<std::string>{"now", "a@0.5", "b@1", "c@1"}));
  EXPECT_DOUBLE_EQ(scheduler.now(), 1.0);
}

TEST(VirtualTimeSchedulerTest, TaskSeesItsOwnDueTimeAndTasksItPostsRunInTheSameAdvance) {
  VirtualTimeScheduler scheduler;
  std::vector<double> times;
  scheduler.postAfter(0.35, [&] {
    times.push_back(scheduler.now());
    // Posted at 0.35, this task is due at 1.35, still inside the same advanceBy(2.0), so it runs
    // there.
    scheduler.postAfter(1.0, [&] { times.push_back(scheduler.now()); });
  });
  scheduler.advanceBy(2.0);
  EXPECT_EQ(times, (std::vector<double>{0.35, 1.35}));
}

TEST(VirtualTimeSchedulerTest, AdvancesToTheNextDueTaskExactly) {
  VirtualTimeScheduler scheduler;
  EXPECT_EQ(scheduler.nextDueTime(), std::nullopt);
  std::vector<double> times;
  scheduler.postAfter(0.015, [&] {
    times.push_back(scheduler.now());
    scheduler.postAfter(0.025, [&] { times.push_back(scheduler.now()); });
  });
  scheduler.postAfter(0.5, [&] { times.push_back(scheduler.now()); });
  ASSERT_EQ(scheduler.nextDueTime(), 0.015);
  // Advancing exactly to the next due time runs only the task due then; the follow-up it posts is
  // due at 0.04.
  scheduler.advanceTo(*scheduler.nextDueTime());
  EXPECT_EQ(times, std::vector<double>{0.015});
  ASSERT_EQ(scheduler.nextDueTime(), 0.015 + 0.025);
  scheduler.advanceTo(0.2);
  EXPECT_EQ(times, (std::vector<double>{0.015, 0.015 + 0.025}));
  EXPECT_EQ(scheduler.now(), 0.2);
  // Advancing to an earlier time leaves the clock at 0.2 and runs nothing.
  scheduler.advanceTo(0.1);
  EXPECT_EQ(scheduler.now(), 0.2) << "the clock never goes back";
  EXPECT_EQ(scheduler.nextDueTime(), 0.5);
}

TEST(VirtualTimeSchedulerTest, CancelledTaskNeverRuns) {
  VirtualTimeScheduler scheduler;
  int runs = 0;
  auto handle = scheduler.postAfter(1.0, [&] { ++runs; });
  handle->cancel();
  handle->cancel();
  scheduler.advanceBy(5);
  EXPECT_EQ(runs, 0);
}

TEST(VirtualTimeSchedulerTest, RepeatingTimerKeepsItsRhythmUntilCancelledFromInside) {
  VirtualTimeScheduler scheduler;
  std::vector<double> ticks;
  std::shared_ptr<TaskHandle> timer;
  // The first tick comes one interval after it starts, so the ticks fall at 0.12, 0.24 and 0.36.
  timer = scheduler.repeatEvery(0.12, [&] {
    ticks.push_back(scheduler.now());
    if (ticks.size() == 3) {
      // Cancelling from inside the third tick stops any further ticks during the advance to 10.
      timer->cancel();
    }
  });
  scheduler.advanceBy(10);
  ASSERT_EQ(ticks.size(), 3u);
  EXPECT_NEAR(ticks[0], 0.12, 1e-9);
  EXPECT_NEAR(ticks[2], 0.36, 1e-9);
}

TEST(VirtualTimeSchedulerTest, BackgroundWorkWaitsForTheTest) {
  VirtualTimeScheduler scheduler;
  std::vector<std::string> ran;
  scheduler.postBackground(QualityOfService::userInitiated, [&] {
    ran.push_back("background");
    scheduler.post([&] { ran.push_back("result on main"); });
  });
  // Advancing the clock does not run background work.
  scheduler.advanceBy(1);
  EXPECT_TRUE(ran.empty());
  // runUntilIdle runs the background task and then the main-thread task that it posted.
  scheduler.runUntilIdle();
  EXPECT_EQ(ran, (std::vector<std::string>{"background", "result on main"}));
}

TEST(VirtualTimeSchedulerTest, SerialQueueSyncRunsQueuedWorkFirstAndQueuedWorkOutlivesTheQueue) {
  VirtualTimeScheduler scheduler;
  std::vector<int> order;
  {
    auto queue = scheduler.makeSerialQueue("test", QualityOfService::utility);
    queue->async([&] { order.push_back(1); });
    queue->async([&] { order.push_back(2); });
    // sync runs only after the two async blocks queued before it, so order holds 1, 2, 3 when it
    // returns.
    queue->sync([&] { order.push_back(3); });
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    // This block is still pending when the queue goes out of scope, and it runs later in
    // runBackgroundTasks.
    queue->async([&] { order.push_back(4); });
  }
  scheduler.runBackgroundTasks();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST(WeakOwnerTest, GuardedCallbackDoesNothingOnceTheOwnerIsGone) {
  VirtualTimeScheduler scheduler;
  int calls = 0;
  {
    struct Owner {
      int* calls;
      WeakOwner owner;
    } owner{&calls, {}};
    // Both callbacks are wrapped by guard, so they run only while owner exists.
    scheduler.postAfter(1, owner.owner.guard([&owner] { ++*owner.calls; }));
    scheduler.post(owner.owner.guard([&owner] { ++*owner.calls; }));
    // runReady runs only the immediate post, raising calls to 1; the task due at 1 waits.
    scheduler.runReady();
  }
  // By the time the delayed task is due, owner is gone, so the guarded callback does nothing and
  // calls stays at 1.
  scheduler.advanceBy(2);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace pellora
