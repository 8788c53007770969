/*
 * Exercises IconCache with a VirtualTimeScheduler, which keeps background and main-queue tasks
 * apart so that a test decides when each runs. prewarmIconsInBackground queues one background
 * decode per batch, covering only the apps not yet cached or started. The batch's results are
 * stored, its waiters called and onIconsChanged announced only when its completion runs on the
 * main queue. icon() answers at once: it tries the bundle file, then the running application, then
 * the app.fill symbol, then a transparent square, and caches whatever it made.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/icons/IconCache.h"
#include "fakes/FakeApplicationIconSource.h"
#include "support/VirtualTimeScheduler.h"

namespace pellora {
namespace {

// Distinct opaque colours; tests read the first pixel of a cached icon to tell which source drew
// it.
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kGrey = 0xFF8E8E93;

MenuBarAppItem app(const std::string& bundle, std::optional<std::filesystem::path> appURL = {}) {
  return {.bundleIdentifier = bundle, .displayName = bundle + " name", .appURL = std::move(appURL)};
}

std::filesystem::path bundlePath(const std::string& bundle) {
  return "/Applications/" + bundle + ".app";
}

class IconCacheTest : public ::testing::Test {
 protected:
  // Counts every onIconsChanged call and gives the source a grey app.fill symbol, so kGrey marks
  // an icon that came from no application.
  IconCacheTest() {
    cache->onIconsChanged = [this] { ++announcements; };
    source->setSymbol("app.fill", FakeApplicationIconSource::solid(kGrey));
  }

  // An application the system knows, with an icon of the given colour.
  void install(const std::string& bundle, std::uint32_t colour) {
    source->registerApplication(bundle, bundlePath(bundle));
    source->setFileIcon(bundlePath(bundle), FakeApplicationIconSource::solid(colour));
  }

  // Runs the queued batches and then the completions they posted.
  void finishBatches() {
    scheduler.runBackgroundTasks();
    scheduler.runReady();
  }

  std::uint32_t cachedColour(const std::string& bundle) const {
    return cache->icons().at(bundle)->argbPremultiplied.at(0);
  }

  VirtualTimeScheduler scheduler;
  std::shared_ptr<FakeApplicationIconSource> source = std::make_shared<FakeApplicationIconSource>();
  // Held in a unique_ptr so that a test can destroy the cache while its batch is still queued.
  std::unique_ptr<IconCache> cache = std::make_unique<IconCache>(scheduler, source);
  int announcements = 0;
};

TEST_F(IconCacheTest, ABatchDecodesInTheBackgroundAndAnnouncesOnce) {
  install("com.example.a", kRed);
  install("com.example.b", kBlue);
  install("com.example.c", kGreen);

  cache->prewarmIconsInBackground(
      {app("com.example.a"), app("com.example.b"), app("com.example.c")});
  // Nothing is stored when the prewarm returns; the three apps are marked as started and share one
  // background task.
  EXPECT_TRUE(cache->icons().empty());
  EXPECT_EQ(cache->activePredecodeBatches(), 1);
  EXPECT_EQ(cache->predecodingBundles().size(), 3u);
  EXPECT_EQ(scheduler.pendingBackgroundTaskCount(), 1u);

  scheduler.runBackgroundTasks();
  EXPECT_TRUE(cache->icons().empty()) << "results are stored on the main queue only";
  scheduler.runReady();

  EXPECT_EQ(announcements, 1);
  EXPECT_EQ(cache->activePredecodeBatches(), 0);
  ASSERT_EQ(cache->icons().size(), 3u);
  EXPECT_EQ(cachedColour("com.example.a"), kRed);
  EXPECT_EQ(cachedColour("com.example.b"), kBlue);
  EXPECT_EQ(cachedColour("com.example.c"), kGreen);
  // Every cached icon is 72 pixels square at 36 points, which is two pixels per point.
  for (const auto& [bundle, image] : cache->icons()) {
    EXPECT_EQ(image->width, 72) << bundle;
    EXPECT_EQ(image->height, 72) << bundle;
    EXPECT_EQ(image->pointSize, 36) << bundle;
  }
}

TEST_F(IconCacheTest, OnlyApplicationsWithoutIconOrStartedDecodeAreQueued) {
  install("com.example.a", kRed);
  install("com.example.b", kBlue);
  cache->prewarmIconsInBackground({app("com.example.a")});
  finishBatches();

  // a is cached; b is queued now and must not be queued again while its batch runs.
  cache->prewarmIconsInBackground({app("com.example.a"), app("com.example.b")});
  cache->prewarmIconsInBackground({app("com.example.a"), app("com.example.b")});
  // The second prewarm finds a cached and b already started, so it queues no batch and only one
  // stays active.
  EXPECT_EQ(cache->activePredecodeBatches(), 1);
  finishBatches();

  // Each application is drawn once across the three prewarms, so neither the cached a nor the
  // started b was decoded twice.
  EXPECT_EQ(source->drawnLocations(),
            (std::vector<std::filesystem::path>{bundlePath("com.example.a"),
                                                bundlePath("com.example.b")}));
  // One announcement per batch that stored an icon.
  EXPECT_EQ(announcements, 2);
}

TEST_F(IconCacheTest, AWaiterWithNothingToDecodeAndNoBatchRunsBeforeThePrewarmReturns) {
  int called = 0;
  // With an empty list and no batch running, the waiter is called before the prewarm returns and
  // nothing is queued on either queue.
  cache->prewarmIconsInBackground({}, [&] { ++called; });
  EXPECT_EQ(called, 1);
  EXPECT_EQ(cache->waitingCallbackCount(), 0u);
  EXPECT_EQ(scheduler.pendingBackgroundTaskCount(), 0u);
  EXPECT_EQ(scheduler.pendingMainTaskCount(), 0u);
}

TEST_F(IconCacheTest, AWaiterWithNothingNewWaitsForTheRunningBatch) {
  install("com.example.a", kRed);
  cache->prewarmIconsInBackground({app("com.example.a")});
  int called = 0;
  // There is nothing new to decode, but a batch is running, so the waiter joins that batch instead
  // of running at once.
  cache->prewarmIconsInBackground({app("com.example.a")}, [&] { ++called; });
  EXPECT_EQ(called, 0);

  scheduler.runBackgroundTasks();
  EXPECT_EQ(called, 0) << "the batch has decoded but not yet completed on the main queue";
  scheduler.runReady();
  EXPECT_EQ(called, 1);
  EXPECT_EQ(cache->waitingCallbackCount(), 0u);
}

TEST_F(IconCacheTest, WaitersRunOnceInOrderAfterTheLastOfTwoBatches) {
  install("com.example.a", kRed);
  install("com.example.b", kBlue);
  std::vector<std::string> calls;
  cache->prewarmIconsInBackground({app("com.example.a")}, [&] { calls.push_back("first"); });
  // The first batch's decode runs before the second batch is started.
  scheduler.runBackgroundTasks();
  cache->prewarmIconsInBackground({app("com.example.b")}, [&] { calls.push_back("second"); });
  // Two batches are active: the first has decoded but not completed, and the second is queued.
  EXPECT_EQ(cache->activePredecodeBatches(), 2);

  scheduler.runReady();  // the first batch completes
  // Waiters wait for the last active batch, so the first completion stores and announces but calls
  // nobody.
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(cache->activePredecodeBatches(), 1);
  EXPECT_EQ(announcements, 1);

  finishBatches();
  // Both waiters run together, in the order they were given, once no batch is active.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(announcements, 2);

  // Draining the scheduler afterwards must not call any waiter a second time.
  scheduler.runUntilIdle();
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(IconCacheTest, ABatchWhoseDecodesAllFailStillCallsItsWaitersButAnnouncesNothing) {
  int called = 0;
  // Neither app can be decoded: gone is never registered, and noicon is registered before the
  // batch runs but has no file icon.
  cache->prewarmIconsInBackground({app("com.example.gone"), app("com.example.noicon")},
                                  [&] { ++called; });
  source->registerApplication("com.example.noicon", bundlePath("com.example.noicon"));
  finishBatches();

  EXPECT_EQ(called, 1);
  EXPECT_EQ(announcements, 0);
  EXPECT_TRUE(cache->icons().empty());
  // Failed bundles stay in predecodingBundles, which keeps later prewarms from queuing them again.
  EXPECT_EQ(cache->predecodingBundles(),
            (std::set<std::string>{"com.example.gone", "com.example.noicon"}));

  // A failed decode is not retried by later prewarms; the icon comes only through icon().
  cache->prewarmIconsInBackground({app("com.example.gone")});
  EXPECT_EQ(scheduler.pendingBackgroundTaskCount(), 0u);
  // icon() still gives an image, the grey symbol fallback.
  EXPECT_EQ(cache->icon(app("com.example.gone"))->argbPremultiplied.at(0), kGrey);
}

TEST_F(IconCacheTest, IconFallsBackFromTheBundleToTheRunningApplicationToTheSymbol) {
  install("com.example.installed", kRed);
  source->setRunningIcon("com.example.running", FakeApplicationIconSource::solid(kBlue));

  const IconImage installed = cache->icon(app("com.example.installed"));
  const IconImage running = cache->icon(app("com.example.running"));
  MenuBarAppItem missing = app("com.example.missing");
  missing.customTitle = "  Weather  ";
  const IconImage fallback = cache->icon(missing);

  EXPECT_EQ(installed->argbPremultiplied.at(0), kRed);
  EXPECT_EQ(running->argbPremultiplied.at(0), kBlue);
  EXPECT_EQ(fallback->argbPremultiplied.at(0), kGrey);
  // The fallback's description is the custom title with its surrounding spaces trimmed.
  EXPECT_EQ(fallback->accessibilityDescription, "Weather");
  for (const IconImage& image : {installed, running, fallback}) {
    EXPECT_TRUE(image->isSquareOf(72));
    EXPECT_EQ(image->pointSize, 36);
  }
  // The running application is asked only when the bundle gives no icon.
  EXPECT_EQ(source->runningIconRequests(),
            (std::vector<std::string>{"com.example.running", "com.example.missing"}));
  // icon() caches each result, fallback included, and marks its bundle as started, yet announces
  // nothing.
  EXPECT_EQ(cache->icons().size(), 3u);
  EXPECT_EQ(cache->predecodingBundles().size(), 3u);
  EXPECT_EQ(announcements, 0) << "only batches announce";
}

TEST_F(IconCacheTest, WithoutTheSymbolTheFallbackIsATransparentSquareOfIconSize) {
  auto bare = std::make_shared<FakeApplicationIconSource>();
  // This source has no app.fill symbol, so the last fallback is used: 72 by 72 transparent pixels,
  // described by the display name since no custom title is set.
  IconCache plain(scheduler, bare);
  const IconImage image = plain.icon(app("com.example.missing"));
  EXPECT_TRUE(image->isSquareOf(72));
  EXPECT_EQ(image->pointSize, 36);
  EXPECT_EQ(image->argbPremultiplied, std::vector<std::uint32_t>(72 * 72, 0));
  EXPECT_EQ(image->accessibilityDescription, "com.example.missing name");
}

TEST_F(IconCacheTest, AFallbackStaysEvenAfterTheApplicationAppears) {
  const IconImage first = cache->icon(app("com.example.late"));
  install("com.example.late", kRed);
  // The first fallback is cached, so the same shared image comes back after the install, and a
  // prewarm queues nothing for it.
  EXPECT_EQ(cache->icon(app("com.example.late")), first);
  cache->prewarmIconsInBackground({app("com.example.late")});
  EXPECT_EQ(scheduler.pendingBackgroundTaskCount(), 0u);
  EXPECT_EQ(cache->icon(app("com.example.late"))->argbPremultiplied.at(0), kGrey);
}

TEST_F(IconCacheTest, AnIconMadeWhileItsBatchRunsKeepsTheFirstImage) {
  install("com.example.a", kRed);
  cache->prewarmIconsInBackground({app("com.example.a")});
  // The batch has decoded the red icon, but its completion is still waiting on the main queue.
  scheduler.runBackgroundTasks();
  // The application is replaced on disk between the batch's decode and its completion.
  source->setFileIcon(bundlePath("com.example.a"), FakeApplicationIconSource::solid(kBlue));
  // icon() draws the new blue file right away and caches it before the batch completes.
  const IconImage shown = cache->icon(app("com.example.a"));
  scheduler.runReady();

  // The completion does not overwrite an icon already in the cache, so the shown image stays.
  EXPECT_EQ(cache->icons().at("com.example.a"), shown);
  EXPECT_EQ(cachedColour("com.example.a"), kBlue);
  EXPECT_EQ(announcements, 0) << "the batch stored nothing";
}

TEST_F(IconCacheTest, AStoredLocationWinsOverTheRegisteredCopy) {
  install("com.example.a", kRed);
  const std::filesystem::path copy = "/Users/me/Downloads/A.app";
  source->setFileIcon(copy, FakeApplicationIconSource::solid(kGreen));

  // A stored appURL is drawn instead of the registered location, both in a batch and in icon().
  cache->prewarmIconsInBackground({app("com.example.a", copy)});
  finishBatches();
  EXPECT_EQ(cachedColour("com.example.a"), kGreen);

  install("com.example.b", kRed);
  const std::filesystem::path other = "/Volumes/Stick/B.app";
  source->setFileIcon(other, FakeApplicationIconSource::solid(kBlue));
  EXPECT_EQ(cache->icon(app("com.example.b", other))->argbPremultiplied.at(0), kBlue);

  // Only the stored locations were drawn; the registered copies never were.
  EXPECT_EQ(source->drawnLocations(), (std::vector<std::filesystem::path>{copy, other}));
}

TEST_F(IconCacheTest, AStoredLocationWithoutAnIconIsNotReplacedByTheRegisteredCopy) {
  install("com.example.a", kRed);
  // decodeRasterCGImage takes the source directly. A stored location without an icon gives nullopt
  // instead of falling back to the registered bundle, while no location uses the registered one.
  EXPECT_EQ(IconCache::decodeRasterCGImage(*source, "com.example.a", "/elsewhere/A.app"),
            std::nullopt);
  EXPECT_EQ(IconCache::decodeRasterCGImage(*source, "com.example.a", std::nullopt),
            FakeApplicationIconSource::solid(kRed));
}

TEST_F(IconCacheTest, ImagesOfTheWrongSizeFromTheSourceCountAsFailures) {
  source->registerApplication("com.example.small", bundlePath("com.example.small"));
  // A 16-pixel file icon and a running icon of only 100 pixels are both rejected, so neither is
  // cached and the grey fallback is used.
  source->setFileIcon(bundlePath("com.example.small"), FakeApplicationIconSource::solid(kRed, 16));
  IconBitmap torn = FakeApplicationIconSource::solid(kBlue);
  torn.argbPremultiplied.resize(100);
  source->setRunningIcon("com.example.small", torn);

  cache->prewarmIconsInBackground({app("com.example.small")});
  finishBatches();
  EXPECT_TRUE(cache->icons().empty());
  EXPECT_EQ(cache->icon(app("com.example.small"))->argbPremultiplied.at(0), kGrey);
}

TEST_F(IconCacheTest, ADestroyedCacheDropsItsBatchAndNeverCallsTheWaiter) {
  install("com.example.a", kRed);
  int called = 0;
  cache->prewarmIconsInBackground({app("com.example.a")}, [&] { ++called; });
  // The cache is destroyed while its batch is still queued.
  cache.reset();
  // The batch runs after its cache is gone: it must hold what it uses itself.
  scheduler.runUntilIdle();
  // The batch still drew its one icon, but its completion neither calls the waiter nor announces.
  EXPECT_EQ(source->drawnLocations().size(), 1u);
  EXPECT_EQ(called, 0);
  EXPECT_EQ(announcements, 0);
}

TEST_F(IconCacheTest, AWaiterMayStartTheNextPrewarm) {
  install("com.example.a", kRed);
  install("com.example.b", kBlue);
  int secondCalled = 0;
  // The waiter starts a new prewarm from inside the first batch's completion, which must start a
  // second batch.
  cache->prewarmIconsInBackground({app("com.example.a")}, [&] {
    cache->prewarmIconsInBackground({app("com.example.b")}, [&] { ++secondCalled; });
  });
  finishBatches();
  // After the first finish only the first waiter has run, and the second batch is queued and
  // active.
  EXPECT_EQ(secondCalled, 0);
  EXPECT_EQ(cache->activePredecodeBatches(), 1);
  finishBatches();
  EXPECT_EQ(secondCalled, 1);
  EXPECT_EQ(cache->icons().size(), 2u);
}

TEST_F(IconCacheTest, ReplacingTheMapSwapsEveryIcon) {
  install("com.example.a", kRed);
  cache->icon(app("com.example.a"));
  auto sample = std::make_shared<const IconBitmap>(FakeApplicationIconSource::solid(kBlue));
  // replaceIcons swaps the whole map, dropping a's icon, but leaves predecodingBundles as it was.
  cache->replaceIcons({{"com.example.sample", sample}});

  EXPECT_EQ(cache->icons().size(), 1u);
  EXPECT_EQ(cache->icon(app("com.example.sample")), sample);
  EXPECT_EQ(cache->predecodingBundles(), std::set<std::string>{"com.example.a"});
}

}  // namespace
}  // namespace pellora
