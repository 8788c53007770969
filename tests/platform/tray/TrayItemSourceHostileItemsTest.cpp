/*
 * Checks that misbehaving item processes cannot make the tray source read without limit, list an
 * item it never read, or keep oversized data. It also checks handover of the watcher name between
 * hosts. Each test starts raw items with options that make them flood, answer late, fail, send
 * oversized values, or hold the watcher name without serving it. readsRecorded counts the read
 * lines items write to the shared events file, which lets tests bound how often the source asked.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>

#include <QDBusConnectionInterface>

#include "TrayBusFixture.h"
#include "platform/tray/StatusNotifierWatcher.h"
#include "platform/tray/TrayPropertyDecoding.h"

namespace pellora::testing {
namespace {

class TrayItemSourceHostileItemsTest : public TrayBusFixture {
 protected:
  // Counts event lines beginning with "read ", one per read an item records when started with
  // --count-reads.
  std::size_t readsRecorded() const {
    const auto lines = events();
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& line) { return line.starts_with("read "); }));
  }
};

TEST_F(TrayItemSourceHostileItemsTest, AFloodOfTitleSignalsCostsAFewReads) {
  auto item = startRawItem({"--count-reads", "--flood", "5000", "--title", "Mail"});
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return itemOf(item->pid()).has_value(); }));
  // SIGUSR1 makes the item send its flood of title signals and change its title to "Mail changed".
  item->sendSignal(SIGUSR1);
  // Waiting until no read is in progress as well makes the count below final rather than a midway
  // figure.
  ASSERT_TRUE(waitFor(startDeadline, [&] {
    const auto listed = itemOf(item->pid());
    return listed && listed->properties.title == QStringLiteral("Mail changed") &&
           !source_->isReading();
  }));
  // The first read, then one read per pause at most while the signals arrive.
  EXPECT_LT(readsRecorded(), 20u);
}

TEST_F(TrayItemSourceHostileItemsTest, AnItemSlowOnItsFirstReadIsListedOnceItAnswers) {
  // With a short first retry delay, a retry soon follows once the late item starts answering.
  source_->setFirstRetryDelay(50);
  auto slow = startRawItem({"--late", "800", "--id", "slow"});
  EXPECT_TRUE(waitFor(startDeadline, [&] { return itemOf(slow->pid()).has_value(); }));
}

TEST_F(TrayItemSourceHostileItemsTest, AnItemWhoseEveryReadFailsIsNotListed) {
  source_->setFirstRetryDelay(20);
  auto ghost = startRawItem({"--reads", "fail", "--id", "ghost"});
  auto fine = startRawItem({"--id", "fine"});
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return itemOf(fine->pid()).has_value(); }));
  // Waiting for reading to stop means the ghost's absence is checked after its retries ended, not
  // while one may still succeed.
  ASSERT_TRUE(waitFor(startDeadline, [&] { return !source_->isReading(); }));
  EXPECT_FALSE(itemOf(ghost->pid()).has_value());
}

TEST_F(TrayItemSourceHostileItemsTest, WhatAnItemSendsIsKeptWithinBounds) {
  struct Case {
    const char* name;
    std::vector<std::string> options;
    int keptSide;
  };
  // "many" is expected to keep one pixmap of drawnPixmapSide, and "large" one of
  // maximumKeptPixmapSide. Both also send a 100000-character title, which must be cut to
  // maximumTextLength.
  const Case cases[] = {
      {"fifteen sizes", {"--pixmap", "many"}, TrayPropertyDecoding::drawnPixmapSide},
      {"one large size", {"--pixmap", "large"}, TrayPropertyDecoding::maximumKeptPixmapSide},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // This is a copy, since c is const and the title length options are appended per case.
    auto options = c.options;
    options.insert(options.end(), {"--title-length", "100000"});
    auto item = startRawItem(options);
    ASSERT_TRUE(waitFor(startDeadline, [&] { return itemOf(item->pid()).has_value(); }));
    const TrayItemProperties properties = itemOf(item->pid())->properties;
    ASSERT_EQ(properties.iconPixmaps.size(), 1u);
    EXPECT_EQ(properties.iconPixmaps.front().width(), c.keptSide);
    EXPECT_EQ(properties.title.size(), TrayPropertyDecoding::maximumTextLength);
  }
}

TEST_F(TrayItemSourceHostileItemsTest, AHostServingTheWatcherAfterAnotherLeftHandlesEachItemOnce) {
  const QString name = connectionName_ + QStringLiteral("-second");
  extraConnections_.push_back(name);
  TrayItemSource second(trayBus(name));
  second.start();
  // While the fixture's source holds the watcher name, this one must not own it.
  ASSERT_FALSE(second.ownsWatcher());
  // Dropping the fixture's source frees the name, which the second source is expected to take
  // over.
  source_.reset();
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return second.ownsWatcher(); }));
  auto item = startRawItem({"--count-reads"});
  ASSERT_TRUE(waitFor(startDeadline,
                      [&] { return second.snapshot()->size() == 1 && !second.isReading(); }));
  // Exactly one read shows the item was handled once by the new watcher host.
  EXPECT_EQ(readsRecorded(), 1u);
}

TEST_F(TrayItemSourceHostileItemsTest, AProgramHoldingTheWatchersNameWithoutServingItIsNoHost) {
  const QString name = connectionName_ + QStringLiteral("-host");
  extraConnections_.push_back(name);
  const TrayBus bus = trayBus(name);
  const QDBusConnection& connection = bus.connection;
  source_.reset();
  // The name must be free before the squatter starts, so the squatter can take it.
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] {
    return !connection.interface()->isServiceRegistered(
        QString::fromLatin1(StatusNotifierWatcher::serviceName));
  }));
  auto squatter = startRawItem({"--squat"});
  TrayItemSource host(bus);
  int announcements = 0;
  // The callback is set before start so announcements made during start are counted too.
  host.setHostsChanged([&] { ++announcements; });
  host.start();
  // A name held by the squatter is not owned, yet the host must report it as squatted rather than
  // served by another host.
  EXPECT_FALSE(host.ownsWatcher());
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return host.watcherNameSquatted(); }));
  EXPECT_FALSE(host.anotherHostShowsItems());
  EXPECT_GT(announcements, 0);
  // The name is taken once the squatter lets it go.
  squatter.reset();
  EXPECT_TRUE(waitFor(appearanceDeadline, [&] { return host.ownsWatcher(); }));
  EXPECT_FALSE(host.watcherNameSquatted());
}

}  // namespace
}  // namespace pellora::testing
