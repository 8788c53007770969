/*
 * Runs two overlapping prewarm batches of 40 apps each on a MainQueueScheduler and checks that
 * their results arrive on the main thread. installApps registers each app with its own solid icon
 * colour, so a cached pixel can be traced back to its app. Both prewarms start from a task posted
 * to the main queue, and the second waiter stops the scheduler. The checks confirm that both
 * waiters ran once, in order, with one announcement per batch, none of them off the main thread,
 * and all 80 icons cached.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/icons/IconCache.h"
#include "core/runtime/MainQueueScheduler.h"
#include "fakes/FakeApplicationIconSource.h"

namespace pellora {
namespace {

std::vector<MenuBarAppItem> installApps(FakeApplicationIconSource& source,
                                        const std::string& prefix, int count) {
  std::vector<MenuBarAppItem> items;
  for (int index = 0; index < count; ++index) {
    const std::string bundle = prefix + std::to_string(index);
    const std::filesystem::path location = "/Applications/" + bundle + ".app";
    source.registerApplication(bundle, location);
    source.setFileIcon(
        location, FakeApplicationIconSource::solid(0xFF000000u | static_cast<unsigned>(index)));
    items.push_back({.bundleIdentifier = bundle, .displayName = bundle});
  }
  return items;
}

TEST(IconCacheConcurrencyTest, OverlappingParallelBatchesFillTheCacheAndCallWaitersOnceOnMain) {
  MainQueueScheduler scheduler(4);
  auto source = std::make_shared<FakeApplicationIconSource>();
  const auto first = installApps(*source, "com.example.first", 40);
  const auto second = installApps(*source, "com.example.second", 40);
  const auto mainThread = std::this_thread::get_id();

  IconCache cache(scheduler, source);
  int announcements = 0;
  bool announcedOffMain = false;
  cache.onIconsChanged = [&] {
    ++announcements;
    announcedOffMain |= std::this_thread::get_id() != mainThread;
  };
  std::vector<std::string> waiters;
  // The prewarms are started from inside a posted task so that they are called on the main queue,
  // the thread whose id mainThread holds.
  scheduler.post([&] {
    cache.prewarmIconsInBackground(first, [&] { waiters.push_back("first"); });
    cache.prewarmIconsInBackground(second, [&] {
      waiters.push_back("second");
      scheduler.stop();
    });
  });
  scheduler.runFor(30);

  EXPECT_EQ(waiters, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(announcements, 2);
  EXPECT_FALSE(announcedOffMain);
  EXPECT_EQ(cache.activePredecodeBatches(), 0);
  ASSERT_EQ(cache.icons().size(), 80u);
  EXPECT_EQ(cache.icons().at("com.example.second7")->argbPremultiplied.at(0), 0xFF000007u);
}

}  // namespace
}  // namespace pellora
