/*
 * Tests the watcher that the fixture's tray source runs, using registrations from separate client
 * connections. The tests cover refused names, a cap per connection, a cap for the whole session,
 * and dropping an item that never answers. Calls are sent asynchronously and then waited on, since
 * the watcher replies on the test's own thread.
 */
#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>

#include "TrayBusFixture.h"
#include "platform/tray/StatusNotifierWatcher.h"

namespace pellora::testing {
namespace {

class StatusNotifierWatcherTest : public TrayBusFixture {
 protected:
  // Each client is its own named connection, so the watcher sees it as a distinct sender.
  QDBusConnection client(const QString& suffix) {
    const QString name = connectionName_ + suffix;
    extraConnections_.push_back(name);
    return connect(name);
  }

  // Registers `argument` from `from` without blocking the event loop the watcher answers on.
  QDBusPendingCall registerItem(const QDBusConnection& from, const QString& argument) {
    auto message = QDBusMessage::createMethodCall(
        "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
        "RegisterStatusNotifierItem");
    message << argument;
    QDBusPendingCall call = from.asyncCall(message);
    EXPECT_TRUE(waitFor(appearanceDeadline, [&] { return call.isFinished(); }));
    return call;
  }

  QStringList registeredItems(const QDBusConnection& from) {
    auto message =
        QDBusMessage::createMethodCall("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                                       "org.freedesktop.DBus.Properties", "Get");
    message << QStringLiteral("org.kde.StatusNotifierWatcher")
            << QStringLiteral("RegisteredStatusNotifierItems");
    QDBusPendingCall call = from.asyncCall(message);
    EXPECT_TRUE(waitFor(appearanceDeadline, [&] { return call.isFinished(); }));
    const QDBusMessage reply = call.reply();
    // A failed Get has no arguments and gives an empty list.
    if (reply.arguments().isEmpty()) {
      return {};
    }
    return reply.arguments().front().value<QDBusVariant>().variant().toStringList();
  }
};

TEST_F(StatusNotifierWatcherTest, RegistrationsNamingTheBusOrTheWatcherItselfAreRefused) {
  QDBusConnection caller = client(QStringLiteral("-caller"));
  const QString watcherConnection = source_->connection().baseService();
  // These name the bus itself, the watcher's well-known name, the watcher's own connection, and an
  // item path on that connection; each must be refused.
  for (const QString& argument :
       {QStringLiteral("org.freedesktop.DBus"), QStringLiteral("org.kde.StatusNotifierWatcher"),
        watcherConnection, watcherConnection + QStringLiteral("/StatusNotifierItem")}) {
    SCOPED_TRACE(argument.toStdString());
    const QDBusPendingCall call = registerItem(caller, argument);
    EXPECT_TRUE(call.isError());
  }
  EXPECT_TRUE(registeredItems(caller).isEmpty());
}

TEST_F(StatusNotifierWatcherTest, OneConnectionServesABoundedNumberOfItems) {
  QDBusConnection greedy = client(QStringLiteral("-greedy"));
  const int limit = StatusNotifierWatcher::maximumItemsPerConnection;
  int refused = 0;
  // With limit + 4 distinct paths from one connection, the first limit pass and the last four are
  // refused.
  for (int index = 0; index < limit + 4; ++index) {
    refused += registerItem(greedy, QStringLiteral("/item/%1").arg(index)).isError() ? 1 : 0;
  }
  EXPECT_EQ(refused, 4);
  // Registering a listed item again still succeeds, and another connection is not held back.
  EXPECT_FALSE(registerItem(greedy, QStringLiteral("/item/0")).isError());
  QDBusConnection modest = client(QStringLiteral("-modest"));
  // The same path from another connection is another item, so the list holds limit + 1.
  EXPECT_FALSE(registerItem(modest, QStringLiteral("/item/0")).isError());
  EXPECT_EQ(registeredItems(modest).size(), limit + 1);
}

TEST_F(StatusNotifierWatcherTest, TheSessionHasABoundedNumberOfItemsWhoeverServesThem) {
  const int perConnection = StatusNotifierWatcher::maximumItemsPerConnection;
  // This is one connection more than the session cap needs. With a cap of 100 and 16 per
  // connection, 100 / 16 + 1 = 7 connections offer 112 registrations, and 12 are refused.
  const int connections = StatusNotifierWatcher::maximumItems / perConnection + 1;
  int refused = 0;
  for (int connection = 0; connection < connections; ++connection) {
    QDBusConnection many = client(QStringLiteral("-many-%1").arg(connection));
    for (int index = 0; index < perConnection; ++index) {
      refused += registerItem(many, QStringLiteral("/item/%1").arg(index)).isError() ? 1 : 0;
    }
  }
  EXPECT_EQ(refused, connections * perConnection - StatusNotifierWatcher::maximumItems);
  QDBusConnection observer = client(QStringLiteral("-observer"));
  EXPECT_EQ(registeredItems(observer).size(), StatusNotifierWatcher::maximumItems);
}

TEST_F(StatusNotifierWatcherTest, AnItemThatNeverAnswersIsDroppedFromTheList) {
  source_->setFirstRetryDelay(20);
  QDBusConnection observer = client(QStringLiteral("-observer"));
  // The hanging item still registers, so the list holds both items at first.
  auto hung = startRawItem({"--hang", "--id", "hung"});
  auto fine = startRawItem({"--id", "fine"});
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return itemOf(fine->pid()).has_value(); }));
  EXPECT_EQ(registeredItems(observer).size(), 2);
  // Five reads that time out, with pauses of 20 to 160 ms between them.
  EXPECT_TRUE(waitFor(startDeadline, [&] { return registeredItems(observer).size() == 1; }));
  // The item that answers stays known to the source, while the hung one never becomes known.
  EXPECT_TRUE(itemOf(fine->pid()).has_value());
  EXPECT_FALSE(itemOf(hung->pid()).has_value());
}

}  // namespace
}  // namespace pellora::testing
