#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/runtime/MainQueueScheduler.h"

namespace pellora {
namespace {

TEST(MainQueueSchedulerConcurrencyTest, ResultsPostedFromBackgroundRunOnTheMainThread) {
  MainQueueScheduler scheduler(4);
  const auto mainThread = std::this_thread::get_id();
  std::atomic<int> onMain{0};
  constexpr int kTasks = 50;
  for (int i = 0; i < kTasks; ++i) {
    scheduler.postBackground(QualityOfService::userInitiated, [&] {
      scheduler.post([&] {
        if (std::this_thread::get_id() == mainThread && ++onMain == kTasks) {
          scheduler.stop();
        }
      });
    });
  }
  scheduler.runFor(30);
  EXPECT_EQ(onMain.load(), kTasks);
}

TEST(MainQueueSchedulerConcurrencyTest, ConcurrentForRunsEveryIterationOnceBeforeReturning) {
  MainQueueScheduler scheduler(3);
  std::vector<std::atomic<int>> hits(200);
  scheduler.concurrentFor(hits.size(), [&](std::size_t index) { ++hits[index]; });
  for (const auto& hit : hits) {
    EXPECT_EQ(hit.load(), 1);
  }
}

TEST(MainQueueSchedulerConcurrencyTest, BlockingIterationsDoNotWaitForEachOther) {
  // With one pool worker, iterations that each wait for all the others can only finish when
  // every one of them runs on a thread of its own.
  MainQueueScheduler scheduler(1);
  constexpr std::size_t kIterations = 12;
  std::mutex mutex;
  std::condition_variable allArrived;
  std::size_t arrived = 0;
  std::atomic<int> finished{0};
  scheduler.concurrentForBlocking(kIterations, [&](std::size_t) {
    std::unique_lock lock(mutex);
    if (++arrived == kIterations) {
      allArrived.notify_all();
    }
    if (allArrived.wait_for(lock, std::chrono::seconds(20),
                            [&] { return arrived == kIterations; })) {
      ++finished;
    }
  });
  EXPECT_EQ(finished.load(), static_cast<int>(kIterations));
}

TEST(MainQueueSchedulerConcurrencyTest, NestedConcurrentForInsideBackgroundWorkCompletes) {
  MainQueueScheduler scheduler(2);
  std::atomic<int> total{0};
  scheduler.postBackground(QualityOfService::userInitiated, [&] {
    scheduler.concurrentFor(
        20, [&](std::size_t) { scheduler.concurrentFor(5, [&](std::size_t) { ++total; }); });
    scheduler.post([&] { scheduler.stop(); });
  });
  scheduler.runFor(30);
  EXPECT_EQ(total.load(), 100);
}

TEST(MainQueueSchedulerConcurrencyTest, DelayedTasksRunInDueOrderAndCancelledOnesNever) {
  MainQueueScheduler scheduler(1);
  std::vector<int> order;
  scheduler.postAfter(0.03, [&] {
    order.push_back(3);
    scheduler.stop();
  });
  scheduler.postAfter(0.01, [&] { order.push_back(1); });
  scheduler.postAfter(0.02, [&] { order.push_back(2); })->cancel();
  scheduler.post([&] { order.push_back(0); });
  scheduler.runFor(30);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 3}));
}

// A thread that posts the last task and the main thread that ran it race to the end: the
// scheduler may be destroyed as soon as the task has run, while the poster is still returning.
TEST(MainQueueSchedulerConcurrencyTest, ASchedulerMayEndAsSoonAsThePostedTaskHasRun) {
  constexpr int kRounds = 300;
  for (int round = 0; round < kRounds; ++round) {
    auto scheduler = std::make_unique<MainQueueScheduler>(1);
    std::thread poster([&scheduler] { scheduler->post([&scheduler] { scheduler->stop(); }); });
    scheduler->runFor(30);
    scheduler.reset();
    poster.join();
  }
}

// At the end of a run: the task that runs finishes before the stop returns, what waits never
// runs (not even as part of a concurrent-for it started), and later posts are dropped.
TEST(MainQueueSchedulerConcurrencyTest,
     StoppingBackgroundWorkWaitsForTheRunningTaskAndDropsTheRest) {
  MainQueueScheduler scheduler(1);
  std::atomic<bool> started{false};
  std::atomic<bool> release{false};
  std::atomic<int> iterations{0};
  std::atomic<bool> queuedRan{false};
  scheduler.postBackground(QualityOfService::userInitiated, [&] {
    started = true;
    while (!release) {
      std::this_thread::yield();
    }
    scheduler.concurrentFor(4, [&](std::size_t) { ++iterations; });
  });
  scheduler.postBackground(QualityOfService::background, [&] { queuedRan = true; });
  while (!started) {
    std::this_thread::yield();
  }
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    release = true;
  });
  scheduler.stopBackgroundWork();
  releaser.join();
  EXPECT_EQ(iterations.load(), 4);
  scheduler.postBackground(QualityOfService::userInitiated, [&] { queuedRan = true; });
  scheduler.stopBackgroundWork();
  EXPECT_FALSE(queuedRan.load());
}

}  // namespace
}  // namespace pellora
