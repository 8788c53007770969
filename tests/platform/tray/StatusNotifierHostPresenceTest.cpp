/*
 * Tests StatusNotifierHostPresence, which tells whether a host other than the given tray source
 * shows items and calls its observers on each change. A second host is a TrayItemSource on a named
 * connection of its own, and it leaves the bus when that connection is closed.
 */
#include <gtest/gtest.h>

#include "TrayBusFixture.h"
#include "platform/tray/StatusNotifierHostPresence.h"

namespace pellora::testing {
namespace {

class StatusNotifierHostPresenceTest : public TrayBusFixture {
 protected:
  // A host of another program: a second tray source on a connection of its own.
  std::unique_ptr<TrayItemSource> startOtherHost(const QString& suffix) {
    const QString name = connectionName_ + suffix;
    extraConnections_.push_back(name);
    // Started while the fixture's source already owns the watcher, this source joins that watcher
    // instead of owning it.
    auto other = std::make_unique<TrayItemSource>(trayBus(name));
    other->start();
    return other;
  }
};

TEST_F(StatusNotifierHostPresenceTest, FollowsAnotherHostComingAndLeaving) {
  StatusNotifierHostPresence presence(*source_);
  int changes = 0;
  auto subscription = presence.observe([&] { ++changes; });
  EXPECT_FALSE(presence.anotherHostShowsItems());

  auto other = startOtherHost(QStringLiteral("-other"));
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return presence.anotherHostShowsItems(); }));
  // The arrival of the other host is reported exactly once.
  EXPECT_EQ(changes, 1);

  other.reset();
  // Dropping the source is not enough: its named connection must also be closed for the bus to see
  // the host leave.
  QDBusConnection::disconnectFromBus(connectionName_ + QStringLiteral("-other"));
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return !presence.anotherHostShowsItems(); }));
  EXPECT_EQ(changes, 2);
}

TEST_F(StatusNotifierHostPresenceTest,
       AHostJoiningAnotherProgramsWatcherKnowsAtOnceAndWhenItLeaves) {
  auto joining = startOtherHost(QStringLiteral("-joining"));
  StatusNotifierHostPresence presence(*joining);
  int changes = 0;
  auto subscription = presence.observe([&] { ++changes; });
  EXPECT_FALSE(joining->ownsWatcher());
  // Built on a source that joined another program's watcher, the presence already reports another
  // host without any change being signalled.
  EXPECT_TRUE(presence.anotherHostShowsItems());

  // The watcher's program quits: the joining host takes the watcher over and is alone.
  source_.reset();
  QDBusConnection::disconnectFromBus(connectionName_);
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return joining->ownsWatcher(); }));
  EXPECT_FALSE(presence.anotherHostShowsItems());
  // Taking over the watcher leaves this host alone, and that is reported as one change.
  EXPECT_EQ(changes, 1);
}

TEST_F(StatusNotifierHostPresenceTest, NoLongerCalledOnceTheSubscriptionIsGone) {
  StatusNotifierHostPresence presence(*source_);
  int changes = 0;
  auto subscription = presence.observe([&] { ++changes; });
  // Dropping the returned subscription removes the observer, so the later arrival calls nothing.
  subscription.reset();
  auto other = startOtherHost(QStringLiteral("-late"));
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return presence.anotherHostShowsItems(); }));
  EXPECT_EQ(changes, 0);
}

}  // namespace
}  // namespace pellora::testing
