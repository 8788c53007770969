/*
 * Checks how TrayItemAddress turns registration arguments and watcher entries into a service name
 * and object path. The cases show that a bus name alone gets the path /StatusNotifierItem, and a
 * path alone takes the caller's unique name as its service. A name followed by a path splits at
 * the first slash, and surrounding spaces are trimmed. Malformed input gives no address. Watcher
 * entries may join name and path with a slash or an '@', and watcherEntry writes them back with a
 * slash so the two round-trip.
 */
#include <gtest/gtest.h>

#include "platform/tray/TrayItemAddress.h"

namespace pellora {
namespace {

// The service and path an input is expected to yield.
struct Expected {
  const char* service;
  const char* path;
};

TEST(TrayItemAddressTest, RegistrationArgumentsOfEveryShape) {
  struct Case {
    const char* argument;
    std::optional<Expected> expected;
  };
  // Rejected inputs: empty, a name with no dot, an empty path element, a trailing slash, a name
  // element starting with a digit, and an embedded space.
  const Case cases[] = {
      {"org.kde.StatusNotifierItem-4077-1",
       Expected{"org.kde.StatusNotifierItem-4077-1", "/StatusNotifierItem"}},
      {":1.42", Expected{":1.42", "/StatusNotifierItem"}},
      {"/org/ayatana/NotificationItem/app", Expected{":1.7", "/org/ayatana/NotificationItem/app"}},
      {"org.freedesktop.StatusNotifierItem-36777-1/StatusNotifierItem/1",
       Expected{"org.freedesktop.StatusNotifierItem-36777-1", "/StatusNotifierItem/1"}},
      {" :1.9/StatusNotifierItem ", Expected{":1.9", "/StatusNotifierItem"}},
      {"", std::nullopt},
      {"nodots", std::nullopt},
      {"org.example/bad//path", std::nullopt},
      {"/trailing/", std::nullopt},
      {"org.1digit.Name", std::nullopt},
      {"org.exa mple.Name", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    const auto address =
        TrayItemAddress::fromRegistration(QString::fromUtf8(c.argument), QStringLiteral(":1.7"));
    // Asserted so that c.expected is only dereferenced below when both sides agree an address
    // exists.
    ASSERT_EQ(address.has_value(), c.expected.has_value());
    if (address) {
      EXPECT_EQ(address->service.toStdString(), c.expected->service);
      EXPECT_EQ(address->path.toStdString(), c.expected->path);
    }
  }
}

TEST(TrayItemAddressTest, WatcherEntriesWithSlashOrAtSign) {
  struct Case {
    const char* entry;
    Expected expected;
  };
  // The second entry uses '@' between a unique name and a path; the third has no separator and
  // gets the default path.
  const Case cases[] = {
      {":1.3/StatusNotifierItem", {":1.3", "/StatusNotifierItem"}},
      {":1.4071@/org/ayatana/NotificationItem/x", {":1.4071", "/org/ayatana/NotificationItem/x"}},
      {"org.kde.StatusNotifierItem-1750-1",
       {"org.kde.StatusNotifierItem-1750-1", "/StatusNotifierItem"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    const auto address = TrayItemAddress::fromWatcherEntry(QString::fromUtf8(c.entry));
    ASSERT_TRUE(address.has_value());
    EXPECT_EQ(address->service.toStdString(), c.expected.service);
    EXPECT_EQ(address->path.toStdString(), c.expected.path);
  }
}

TEST(TrayItemAddressTest, TheEntryJoinsNameAndPath) {
  const TrayItemAddress address{QStringLiteral(":1.3"), QStringLiteral("/StatusNotifierItem")};
  EXPECT_EQ(address.watcherEntry(), QStringLiteral(":1.3/StatusNotifierItem"));
  // The round trip relies on TrayItemAddress comparing equal field by field through its equality
  // operator.
  EXPECT_EQ(TrayItemAddress::fromWatcherEntry(address.watcherEntry()), address);
}

}  // namespace
}  // namespace pellora
