/*
 * Tests `QtMainQueueScheduler` against Qt's real event loop. The cases cover background tasks
 * handing results to the GUI thread, delayed tasks and cancelling, order from one posting thread,
 * repeat intervals, and sharing the loop with Qt's own timers. Each test runs the loop through
 * `runEventLoop` until it calls `stop`. The fixture makes the application before each test.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <thread>
#include <vector>

#include "QtTestApplication.h"
#include "app/QtMainQueueScheduler.h"

namespace pellora {
namespace {

// Runs Qt's event loop until `stop` is called, at most `seconds`.
void runEventLoop(double seconds) {
  // A timeout so a test that never calls `stop` ends rather than hangs; the exit status is unused
  // because each test checks its own results.
  QTimer::singleShot(static_cast<int>(seconds * 1000), [] { QCoreApplication::exit(1); });
  QCoreApplication::exec();
}

void stop() {
  QCoreApplication::exit(0);
}

class QtMainQueueSchedulerConcurrencyTest : public ::testing::Test {
 protected:
  QtMainQueueSchedulerConcurrencyTest() { testing::qtTestApplication(); }
};

TEST_F(QtMainQueueSchedulerConcurrencyTest, ResultsPostedFromBackgroundRunOnTheGuiThread) {
  QtMainQueueScheduler scheduler(4);
  const auto mainThread = std::this_thread::get_id();
  std::atomic<int> onMain{0};
  constexpr int kTasks = 50;
  for (int i = 0; i < kTasks; ++i) {
    // Each of the 50 background tasks posts back; `onMain` counts only runs on the main thread,
    // and the fiftieth ends the loop.
    scheduler.postBackground(QualityOfService::userInitiated, [&] {
      scheduler.post([&] {
        if (std::this_thread::get_id() == mainThread && ++onMain == kTasks) {
          stop();
        }
      });
    });
  }
  runEventLoop(30);
  EXPECT_EQ(onMain.load(), kTasks);
}

TEST_F(QtMainQueueSchedulerConcurrencyTest, DelayedTasksRunInDueOrderAndCancelledOnesNever) {
  QtMainQueueScheduler scheduler(1);
  std::vector<int> order;
  // Posted at 0.06, 0.02 and 0.04 seconds (the last one cancelled) and then immediately. The
  // expected 0, 1, 3 means the immediate task runs first, the rest run by due time, and the
  // cancelled one never runs.
  scheduler.postAfter(0.06, [&] {
    order.push_back(3);
    stop();
  });
  scheduler.postAfter(0.02, [&] { order.push_back(1); });
  scheduler.postAfter(0.04, [&] { order.push_back(2); })->cancel();
  scheduler.post([&] { order.push_back(0); });
  runEventLoop(30);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 3}));
}

TEST_F(QtMainQueueSchedulerConcurrencyTest, TasksPostedFromOneThreadKeepTheirOrder) {
  QtMainQueueScheduler scheduler(2);
  std::vector<int> order;
  static constexpr int kTasks = 500;
  // Each task captures `i` by value while the loop runs on the main thread, so `order` shows the
  // execution order against the posting order.
  std::thread poster([&] {
    for (int i = 0; i < kTasks; ++i) {
      scheduler.post([&order, i] {
        order.push_back(i);
        if (i == kTasks - 1) {
          stop();
        }
      });
    }
  });
  // The join comes after the loop has ended, and the loop ends only once the last task has run, so
  // by then the poster has finished.
  runEventLoop(30);
  poster.join();
  ASSERT_EQ(order.size(), static_cast<std::size_t>(kTasks));
  for (int i = 0; i < kTasks; ++i) {
    EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
  }
}

TEST_F(QtMainQueueSchedulerConcurrencyTest,
       RepeatingTaskRunsUntilCancelledAndNeverBeforeItsInterval) {
  QtMainQueueScheduler scheduler(1);
  const double start = scheduler.now();
  std::vector<double> times;
  std::shared_ptr<TaskHandle> timer;
  // `timer` is assigned before the loop starts, so the callback can cancel through it. `stop`
  // comes 0.1 seconds later, so that a fourth run would show up.
  timer = scheduler.repeatEvery(0.02, [&] {
    times.push_back(scheduler.now() - start);
    if (times.size() == 3) {
      timer->cancel();
      scheduler.postAfter(0.1, [] { stop(); });
    }
  });
  runEventLoop(30);
  ASSERT_EQ(times.size(), 3u);
  for (std::size_t i = 0; i < times.size(); ++i) {
    // Run i must come no earlier than (i + 1) × 0.02 seconds, that is 0.02, 0.04 and 0.06, with 1
    // ms of slack.
    EXPECT_GE(times[i], 0.02 * static_cast<double>(i + 1) - 1e-3);
  }
}

TEST_F(QtMainQueueSchedulerConcurrencyTest, TaskPostedByATaskWaitsForTheToolkitsEvents) {
  QtMainQueueScheduler scheduler(1);
  // A task that posts itself again forever must not keep Qt's own timers from firing.
  std::atomic<bool> running{true};
  // `spin` captures itself by reference and posts itself again until `running` turns false.
  std::function<void()> spin = [&] {
    if (running) {
      scheduler.post(spin);
    }
  };
  scheduler.post(spin);
  bool qtTimerFired = false;
  // Only this Qt timer clears `running`. If the spinning task starved the loop, the 10-second
  // timeout would end it with `qtTimerFired` still false.
  QTimer::singleShot(20, [&] {
    qtTimerFired = true;
    running = false;
    stop();
  });
  runEventLoop(10);
  EXPECT_TRUE(qtTimerFired);
}

}  // namespace
}  // namespace pellora
