/*
 * Runs three overlapping scans on a MainQueueScheduler with four threads, against 24 applications
 * whose accessibility answers block in real time. The answers have staggered delays; some time out
 * once and some hang. Each scan must call its completion on the thread that runs the queue, and
 * every scan must report the same list: all applications except the hung ones, in running order,
 * each with its title and frame.
 */
#include <gtest/gtest.h>

#include <thread>

#include "core/discovery/AccessibilityStatusScanner.h"
#include "core/runtime/MainQueueScheduler.h"
#include "fakes/FakeAccessibility.h"
#include "fakes/FakeWorkspace.h"

namespace pellora {
namespace {

using Scanner = AccessibilityStatusScanner;

TEST(AccessibilityStatusScannerConcurrencyTest, OverlappingScansAnswerOnTheMainQueue) {
  constexpr int kApplications = 24;
  constexpr int kScans = 3;
  MainQueueScheduler scheduler(4);
  FakeWorkspace workspace;
  FakeAccessibility accessibility;
  accessibility.setBlocksForRealTime(true);
  std::vector<LiveStatusItemInfo> expected;
  for (int index = 0; index < kApplications; ++index) {
    const std::int32_t pid = 100 + index;
    const std::string bundleID = "com.example.app" + std::to_string(index);
    workspace.addRunning({.pid = pid, .bundleIdentifier = bundleID, .localizedName = "App"});
    const Rect frame{10.0 * index, 0, 20, 22};
    accessibility.addMenuBarExtras(
        pid, {FakeAccessibility::StatusItem{.title = std::to_string(index), .frame = frame}});
    // Delays cycle through 0, 1, 2 and 3 ms, so answers finish out of order.
    accessibility.setAnswerDelay(pid, 0.001 * (index % 4));
    // Every fifth application (0, 5, 10, ...) times out once and must be recovered by the retry.
    if (index % 5 == 0) {
      accessibility.setTimeoutsBeforeAnswering(pid, 1);
    }
    // Applications 3, 10 and 17 hang, so they are left out of the expected list.
    if (index % 7 == 3) {
      accessibility.setHung(pid);
    } else {
      expected.push_back({bundleID, pid, "App", std::to_string(index), frame, std::nullopt});
    }
  }

  const auto mainThread = std::this_thread::get_id();
  int answered = 0;
  std::vector<std::vector<LiveStatusItemInfo>> results;
  for (int scan = 0; scan < kScans; ++scan) {
    Scanner::scanRunningStatusApps(std::nullopt,
                                   [&](std::vector<LiveStatusItemInfo> found) {
                                     EXPECT_EQ(std::this_thread::get_id(), mainThread);
                                     results.push_back(std::move(found));
                                     // The scheduler is stopped after the third answer, so
                                     // runFor's limit only matters if a scan never answers.
                                     if (++answered == kScans) {
                                       scheduler.stop();
                                     }
                                   },
                                   {workspace, accessibility, scheduler});
  }
  scheduler.runFor(30);

  ASSERT_EQ(answered, kScans);
  for (const auto& found : results) {
    EXPECT_EQ(found, expected);
  }
}

}  // namespace
}  // namespace pellora
