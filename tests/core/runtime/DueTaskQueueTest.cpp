/*
 * Tests of DueTaskQueue: ordering by due time, then by posting order, cancellation through
 * TaskHandle, repeating tasks that are queued again, and marks that shut tasks added later out of
 * a pass. A fixture wraps each task so that running it appends its name to a list, which the tests
 * compare with the order they expect.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/runtime/DueTaskQueue.h"

namespace pellora {
namespace {

// A queue whose tasks write their names into `ran`.
class DueTaskQueueTest : public ::testing::Test {
 protected:
  // The interval defaults to 0, which the tests treat as a task that runs once.
  std::shared_ptr<TaskHandle> add(double due, std::string name, double interval = 0) {
    return queue.add(
        due, [this, name = std::move(name)] { ran.push_back(name); }, interval);
  }

  // Takes and runs everything due by `now` (added before `before`); returns how many were taken.
  int runDue(double now, DueTaskQueue::Mark before = DueTaskQueue::kEverything) {
    int taken = 0;
    // The loop ends as soon as takeDue returns an empty handle, whether because nothing is due or
    // because everything left was added after the mark.
    while (const auto due = queue.takeDue(now, before)) {
      due->run();
      ++taken;
    }
    return taken;
  }

  DueTaskQueue queue;
  std::vector<std::string> ran;
};

TEST_F(DueTaskQueueTest, EarlierDueTimeFirstAndEqualDueTimesInPostingOrder) {
  add(2.0, "c@2");
  add(1.0, "a@1");
  add(1.0, "b@1");
  add(0.5, "first@0.5");
  add(1.0, "d@1");
  add(2.0, "e@2");

  // All six tasks are due by 10, so they are all taken in a single loop: 0.5 first, then the three
  // tasks due at 1 in the order they were added.
  EXPECT_EQ(runDue(10), 6);
  EXPECT_EQ(ran, (std::vector<std::string>{"first@0.5", "a@1", "b@1", "d@1", "c@2", "e@2"}));
  EXPECT_TRUE(queue.empty());
  EXPECT_EQ(queue.nextDueTime(), std::nullopt);
}

TEST_F(DueTaskQueueTest, NothingIsTakenBeforeItIsDue) {
  add(1.0, "a@1");
  add(3.0, "b@3");
  EXPECT_EQ(queue.nextDueTime(), 1.0);

  // 0.999 is just short of the earliest due time of 1.0, so nothing is taken; a due time equal to
  // now counts as due.
  EXPECT_EQ(runDue(0.999), 0);
  EXPECT_EQ(runDue(1.0), 1);
  EXPECT_EQ(ran, std::vector<std::string>{"a@1"});
  EXPECT_EQ(queue.nextDueTime(), 3.0);
  EXPECT_EQ(queue.size(), 1u);
}

TEST_F(DueTaskQueueTest, CancelledTaskIsTakenOutButNeverRuns) {
  auto cancelledEarly = add(1.0, "cancelled before it was due");
  add(1.0, "kept");
  cancelledEarly->cancel();
  cancelledEarly->cancel();

  // The cancelled task still counts as taken, but it does nothing when run; cancelling it twice
  // does no harm.
  EXPECT_EQ(runDue(1.0), 2) << "the queue lets go of cancelled tasks";
  EXPECT_EQ(ran, std::vector<std::string>{"kept"});
  EXPECT_TRUE(queue.empty());
}

TEST_F(DueTaskQueueTest, TaskCancelledAfterItWasTakenDoesNotRun) {
  auto handle = add(1.0, "cancelled while taken");
  const auto due = queue.takeDue(1.0);
  ASSERT_TRUE(due);
  handle->cancel();
  // Cancelling after takeDue but before run still stops the body from running.
  due->run();
  EXPECT_TRUE(ran.empty());
}

TEST_F(DueTaskQueueTest, RepeatingTaskComesBackAnIntervalAfterItIsTakenUntilCancelled) {
  auto timer = add(1.0, "tick", 0.5);

  EXPECT_EQ(runDue(1.25), 1);
  // Taken at 1.25 with an interval of 0.5, the next due time is 1.75, counted from when it was
  // taken, not from 1.0.
  EXPECT_EQ(queue.nextDueTime(), 1.75) << "due again an interval after it was taken";
  EXPECT_EQ(runDue(1.7), 0);
  EXPECT_EQ(runDue(1.75), 1);
  EXPECT_EQ(ran, (std::vector<std::string>{"tick", "tick"}));

  timer->cancel();
  // The cancelled timer is taken once more and then dropped without running, so ran stays at two.
  EXPECT_EQ(runDue(10), 1);
  EXPECT_TRUE(queue.empty()) << "a cancelled timer is not queued again";
  EXPECT_EQ(ran.size(), 2u);
}

TEST_F(DueTaskQueueTest, TasksAddedAfterAMarkWaitForALaterPass) {
  add(1.0, "before the mark");
  add(0.5, "repeating", 0.25);
  const DueTaskQueue::Mark passStart = queue.mark();
  add(1.0, "after the mark");

  // The repeating task, due at 0.5, comes first. Once it is taken it is queued again, and that
  // counts as being added after passStart, so it waits along with "after the mark".
  EXPECT_EQ(runDue(2.0, passStart), 2);
  EXPECT_EQ(ran, (std::vector<std::string>{"repeating", "before the mark"}))
      << "neither the task added later nor the timer queued again runs in this pass";
  EXPECT_EQ(queue.size(), 2u);

  // With a new mark both are eligible, but the repeating task, taken at 2.0, is due again only at
  // 2.25, so only one task is due.
  EXPECT_EQ(runDue(2.0, queue.mark()), 1);
  EXPECT_EQ(ran.back(), "after the mark");
}

}  // namespace
}  // namespace pellora
