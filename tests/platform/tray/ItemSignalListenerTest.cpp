/*
 * Tests ItemSignalListener, which opens its own connection to a given bus address and reports item
 * signals from a sender and path it has been told to listen to. The fixture adds a separate sender
 * connection and records each heard signal. listenTo waits for the listen callback, which tells
 * when the bus holds the match rule, so signals sent after it returns cannot be lost.
 */
#include <gtest/gtest.h>

#include <vector>

#include <QDBusMessage>

#include "TrayBusFixture.h"
#include "platform/tray/ItemSignalListener.h"

namespace pellora::testing {
namespace {

const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kItemPath = QStringLiteral("/StatusNotifierItem");

class ItemSignalListenerTest : public TrayBusFixture {
 protected:
  void SetUp() override {
    TrayBusFixture::SetUp();
    const QString name = connectionName_ + QStringLiteral("-sender");
    extraConnections_.push_back(name);
    sender_ = connect(name);
    // The handler is set before any listen, so no signal can reach the listener before it.
    listener_.setSignalHeard(
        [this](const ItemSignalListener::Signal& heard) { heard_.push_back(heard); });
  }

  // Listens to the sender at `path` and waits until the bus applies the rule.
  bool listenTo(const QString& path) {
    bool listening = false;
    listener_.listen(sender_.baseService(), path, [&] { listening = true; });
    return waitFor(appearanceDeadline, [&] { return listening; });
  }

  void send(const QString& path, const QString& interface, const QString& member,
            const QVariantList& arguments) {
    auto message = QDBusMessage::createSignal(path, interface, member);
    message.setArguments(arguments);
    sender_.send(message);
  }

  // An unnamed, unconnected placeholder until SetUp connects the sender.
  QDBusConnection sender_{QString()};
  // Given the test bus's address, the listener opens a connection of its own instead of using a
  // shared one.
  ItemSignalListener listener_{QString::fromStdString(bus_.address())};
  std::vector<ItemSignalListener::Signal> heard_;
};

TEST_F(ItemSignalListenerTest, HearsTheItemSignalsOfTheSenderAtThePathItListensTo) {
  ASSERT_TRUE(listener_.isConnected());
  ASSERT_TRUE(listenTo(kItemPath));
  // Sent as soon as the rule holds: none may be lost.
  send(QStringLiteral("/Elsewhere"), kItemInterface, QStringLiteral("NewTitle"), {});
  send(kItemPath, QStringLiteral("org.example.Other"), QStringLiteral("NewTitle"), {});
  send(kItemPath, kItemInterface, QStringLiteral("NewIcon"), {});
  send(kItemPath, kItemInterface, QStringLiteral("XAyatanaNewLabel"),
       {QStringLiteral("42%"), QString()});
  send(kItemPath, kItemInterface, QStringLiteral("NewStatus"), {7});
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return heard_.size() == 3; }));
  EXPECT_EQ(heard_[0].member, QStringLiteral("NewIcon"));
  // NewIcon has no arguments, so it has no text; for XAyatanaNewLabel the first string argument is
  // the text.
  EXPECT_EQ(heard_[0].text, std::nullopt);
  EXPECT_EQ(heard_[1].sender, sender_.baseService());
  EXPECT_EQ(heard_[1].path, kItemPath);
  EXPECT_EQ(heard_[1].member, QStringLiteral("XAyatanaNewLabel"));
  EXPECT_EQ(heard_[1].text, QStringLiteral("42%"));
  // A first argument that is no text is none.
  EXPECT_EQ(heard_[2].text, std::nullopt);
}

TEST_F(ItemSignalListenerTest, StopsHearingAnItemItNoLongerListensTo) {
  ASSERT_TRUE(listenTo(kItemPath));
  // stopListening takes the same sender and path that listen was given.
  listener_.stopListening(sender_.baseService(), kItemPath);
  // The bus takes the rules in the order they were asked for: once the second holds, the first
  // is gone.
  ASSERT_TRUE(listenTo(QStringLiteral("/StatusNotifierItem/2")));
  send(kItemPath, kItemInterface, QStringLiteral("NewTitle"), {});
  send(QStringLiteral("/StatusNotifierItem/2"), kItemInterface, QStringLiteral("NewIcon"), {});
  // One sender's signals arrive in the order sent: the first would come before the second.
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return !heard_.empty(); }));
  EXPECT_EQ(heard_[0].member, QStringLiteral("NewIcon"));
}

TEST_F(ItemSignalListenerTest, WithoutABusItHearsNothingAndListeningGoesOnAtOnce) {
  // The address names a socket in the fixture's folder where no bus runs, so the connection fails.
  ItemSignalListener unconnected(QStringLiteral("unix:path=") + directory_.path().c_str() +
                                 QStringLiteral("/no-bus"));
  EXPECT_FALSE(unconnected.isConnected());
  bool listening = false;
  unconnected.listen(sender_.baseService(), kItemPath, [&] { listening = true; });
  // With no connection, listen runs its callback before it returns, so a caller waiting on it is
  // not held up.
  EXPECT_TRUE(listening);
}

TEST_F(ItemSignalListenerTest, ABusThatEndsLeavesItUnconnectedAndListeningGoesOnAtOnce) {
  ASSERT_TRUE(listenTo(kItemPath));
  // Ending the bus drops the listener's connection; the test waits, since the listener notices
  // this only later.
  bus_.stop();
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return !listener_.isConnected(); }));
  bool listening = false;
  listener_.listen(sender_.baseService(), kItemPath, [&] { listening = true; });
  EXPECT_TRUE(listening);
}

}  // namespace
}  // namespace pellora::testing
