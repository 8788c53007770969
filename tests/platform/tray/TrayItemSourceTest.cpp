/*
 * Exercises the fixture's tray source against real item processes on the private bus. The items
 * are raw test items, the toolkit's own tray icon under Xvfb, and extra sources in host or reader
 * role. Tests cover registration shapes, duplicate registration, owners that quit, GetAll
 * fallback, wrong types, bad UTF-8, pixmap byte order, change signals, stale answers, hung items,
 * actions, menus and watcher sharing. Items are driven by command-line options and Unix signals,
 * and they report through the events file. Extra connections are recorded in extraConnections_ so
 * TearDown closes them.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>

#include "TrayBusFixture.h"
#include "platform/tray/StatusNotifierWatcher.h"

namespace pellora::testing {
namespace {

using TrayItemSourceTest = TrayBusFixture;

// Whatever shape the item registers with, the listing carries its path and a unique bus name as
// service.
TEST_F(TrayItemSourceTest, ItemsRegisteredInEveryShapeAppearWithTheirOwner) {
  struct Case {
    const char* shape;
    const char* path;
  };
  const Case cases[] = {
      {"name", "/StatusNotifierItem"},
      {"path", "/org/ayatana/NotificationItem/raw"},
      {"combined", "/StatusNotifierItem/1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    // The id is set to the shape's name so the listed item can be matched to its case.
    auto item = startRawItem({"--register", c.shape, "--path", c.path, "--id", c.shape});
    ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return itemOf(item->pid()).has_value(); }));
    const TrayItem listed = *itemOf(item->pid());
    EXPECT_EQ(listed.properties.id.toStdString(), c.shape);
    EXPECT_EQ(listed.address.path.toStdString(), c.path);
    EXPECT_TRUE(listed.address.isUniqueName());
  }
}

TEST_F(TrayItemSourceTest, RepeatedRegistrationListsTheItemOnce) {
  // This item registers three times. Once the later item is listed, the snapshot must hold exactly
  // the two.
  auto item = startRawItem({"--repeat", "3"});
  auto other = startRawItem({"--id", "other"});
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return itemOf(other->pid()).has_value(); }));
  EXPECT_EQ(source_->snapshot()->size(), 2u);
}

TEST_F(TrayItemSourceTest, AnItemLeavesWhenItsOwnerQuitsWithoutUnregistering) {
  auto item = startRawItem({});
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return itemOf(item->pid()).has_value(); }));
  // The pid is kept before reset, because the child object is gone afterwards.
  const pid_t pid = item->pid();
  item.reset();
  EXPECT_TRUE(waitFor(appearanceDeadline, [&] { return !itemOf(pid).has_value(); }));
}

TEST_F(TrayItemSourceTest, ItemsThatCannotAnswerGetAllAreReadPropertyByProperty) {
  // GetAll fails, so title and label can only come from reads of single properties.
  auto item = startRawItem({"--getall", "fail", "--title", "One By One", "--label", "42%"});
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return itemOf(item->pid()).has_value(); }));
  const TrayItem listed = *itemOf(item->pid());
  EXPECT_EQ(listed.properties.title, QStringLiteral("One By One"));
  EXPECT_EQ(listed.properties.label, QStringLiteral("42%"));
}

TEST_F(TrayItemSourceTest, ValuesOfTheWrongTypeFallBackToDefaults) {
  // The id arrives with the right type and is kept. The wrongly typed title and pixmaps fall back
  // to empty values.
  auto item = startRawItem({"--wrong-types", "--id", "typed"});
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return itemOf(item->pid()).has_value(); }));
  const TrayItem listed = *itemOf(item->pid());
  EXPECT_EQ(listed.properties.id, QStringLiteral("typed"));
  EXPECT_TRUE(listed.properties.title.isEmpty());
  EXPECT_TRUE(listed.properties.iconPixmaps.empty());
}

TEST_F(TrayItemSourceTest, ATitleSentAsInvalidUtf8BytesIsReadWithReplacementCharacters) {
  auto item = startRawItem({"--bytes-title", "436166e9"});
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return itemOf(item->pid()).has_value(); }));
  // The invalid byte is replaced by U+FFFD instead of dropping the title.
  EXPECT_EQ(itemOf(item->pid())->properties.title, QStringLiteral("Caf\uFFFD"));
}

TEST_F(TrayItemSourceTest, PixmapsAreReadInNetworkByteOrderAndMalformedOnesDropped) {
  struct Case {
    const char* kind;
    std::size_t count;
  };
  // Only the "big-endian" pixmap is kept; "mismatch" and "huge" must be dropped, leaving no
  // pixmaps.
  for (const auto& c : {Case{"big-endian", 1}, Case{"mismatch", 0}, Case{"huge", 0}}) {
    SCOPED_TRACE(c.kind);
    auto item = startRawItem({"--pixmap", c.kind});
    ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return itemOf(item->pid()).has_value(); }));
    const auto pixmaps = itemOf(item->pid())->properties.iconPixmaps;
    ASSERT_EQ(pixmaps.size(), c.count);
    if (c.count == 1) {
      // pixel() returns the ARGB value, so these two checks show the byte order the data was read
      // in.
      EXPECT_EQ(pixmaps[0].pixel(0, 0), 0xffff0000u);
      EXPECT_EQ(pixmaps[0].pixel(1, 0), 0x800000ffu);
    }
  }
}

TEST_F(TrayItemSourceTest, TitleAndLabelChangesAreFollowed) {
  auto item = startRawItem({"--title", "Mail", "--label", "3"});
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return itemOf(item->pid()).has_value(); }));
  // SIGUSR1 changes the item's title and SIGUSR2 its label, each announced by a signal.
  item->sendSignal(SIGUSR1);
  EXPECT_TRUE(waitFor(appearanceDeadline, [&] {
    return itemOf(item->pid())->properties.title == QStringLiteral("Mail changed");
  }));
  item->sendSignal(SIGUSR2);
  EXPECT_TRUE(waitFor(appearanceDeadline, [&] {
    return itemOf(item->pid())->properties.label == QStringLiteral("3+");
  }));
}

// The answer to a read can be on its way while the item announces a newer value: the item
// composed it before the change, or it comes on another connection than the signal.
TEST_F(TrayItemSourceTest, ALabelChangedWhileAnOlderAnswerIsOnItsWayKeepsItsNewValue) {
  // --stale 300 makes the item send answers composed before a later change; --count-reads records
  // each GetAll.
  auto item = startRawItem({"--label", "3", "--stale", "300", "--count-reads"});
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return itemOf(item->pid()).has_value(); }));
  item->sendSignal(SIGHUP);  // a new icon: read again
  // A second GetAll shows the reread is under way, so the label change that follows lands while
  // its answer is pending.
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] {
    const auto seen = events();
    return std::count(seen.begin(), seen.end(), "read GetAll") == 2;
  }));
  item->sendSignal(SIGUSR2);  // a new label, while the answer with the old one waits
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] {
    return itemOf(item->pid())->properties.label == QStringLiteral("3+");
  }));
  // Once reading ends, the older answer has arrived, and it must not have put the old label back.
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return !source_->isReading(); }));
  EXPECT_EQ(itemOf(item->pid())->properties.label, QStringLiteral("3+"));
}

TEST_F(TrayItemSourceTest, AnItemThatNeverAnswersHoldsUpNoOther) {
  auto hung = startRawItem({"--hang", "--id", "hung"});
  auto fine = startRawItem({"--id", "fine"});
  // The fine item must appear within the short deadline even though the hung item's read is still
  // pending.
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return itemOf(fine->pid()).has_value(); }));
  EXPECT_FALSE(itemOf(hung->pid()).has_value());
}

TEST_F(TrayItemSourceTest, ActionsReachTheItemWithTheirCoordinates) {
  auto item = startRawItem({});
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return itemOf(item->pid()).has_value(); }));
  const auto address = itemOf(item->pid())->address;
  // Both calls leave on one connection, and D-Bus keeps their order, so seeing ContextMenu means
  // Activate arrived before it.
  source_->activate(address, 10, 20);
  source_->contextMenu(address, 30, 40);
  EXPECT_TRUE(waitFor(appearanceDeadline, [&] { return hasEvent("ContextMenu 30 40"); }));
  EXPECT_TRUE(hasEvent("Activate 10 20"));
}

TEST_F(TrayItemSourceTest, AMenuPathThatMeansNoMenuCountsAsNone) {
  auto item = startRawItem({"--menu", "none"});
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return itemOf(item->pid()).has_value(); }));
  // The item offers a menu path meaning no menu, which must be stored as empty.
  EXPECT_TRUE(itemOf(item->pid())->properties.menuPath.isEmpty());
}

TEST_F(TrayItemSourceTest, TheToolkitsOwnTrayIconAppearsAndIsActivated) {
  auto icon = startQtTrayIcon(false);
  // This icon comes from the toolkit's own tray class, so its registration is not under the test's
  // control.
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return itemOf(icon->pid()).has_value(); }));
  const TrayItem listed = *itemOf(icon->pid());
  EXPECT_EQ(listed.properties.title, QStringLiteral("Qt Tray Client"));
  source_->activate(listed.address, 5, 6);
  // 3 is QSystemTrayIcon::Trigger.
  EXPECT_TRUE(waitFor(appearanceDeadline, [&] { return hasEvent("activated 3"); }));
  const pid_t pid = icon->pid();
  icon.reset();
  EXPECT_TRUE(waitFor(appearanceDeadline, [&] { return !itemOf(pid).has_value(); }));
}

TEST_F(TrayItemSourceTest, ASecondHostReadsTheListFromTheWatcherOfAnotherProcess) {
  auto item = startRawItem({"--id", "shared"});
  const QString name = connectionName_ + QStringLiteral("-second");
  extraConnections_.push_back(name);
  TrayItemSource second(trayBus(name));
  // The second source starts while the fixture's source owns the watcher and is registered as a
  // host.
  second.start();
  EXPECT_FALSE(second.ownsWatcher());
  EXPECT_TRUE(second.anotherHostShowsItems());
  EXPECT_TRUE(waitFor(appearanceDeadline, [&] { return second.snapshot()->size() == 1; }));
  // The fixture's source learns of the second host only later, through the bus, hence the wait.
  EXPECT_TRUE(waitFor(appearanceDeadline, [&] { return source_->anotherHostShowsItems(); }));
}

TEST_F(TrayItemSourceTest, AHostStartingAmongItemsListsThemAllAtOnceWhenTheirReadsAreIn) {
  auto quick = startRawItem({"--id", "quick"});
  auto slower = startRawItem({"--id", "slower", "--slow", "40"});
  ASSERT_TRUE(waitFor(startDeadline, [&] { return source_->snapshot()->size() == 2; }));
  const QString name = connectionName_ + QStringLiteral("-starting");
  extraConnections_.push_back(name);
  TrayItemSource second(trayBus(name));
  std::vector<std::size_t> published;
  // Records the snapshot size at every announcement; the first must already be 2, so the first
  // list waited for the slower item's read.
  second.setItemsChanged([&] { published.push_back(second.snapshot()->size()); });
  second.start();
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return !published.empty(); }));
  EXPECT_EQ(published.front(), 2u) << "the first list waited for the read still in flight";
}

TEST_F(TrayItemSourceTest, AReaderListsTheWatchersItemsWithoutRegisteringAsAHost) {
  auto item = startRawItem({"--id", "read"});
  auto hung = startRawItem({"--hang", "--id", "hung"});
  const QString name = connectionName_ + QStringLiteral("-reader");
  extraConnections_.push_back(name);
  const TrayBus bus = trayBus(name);
  const QDBusConnection& connection = bus.connection;
  TrayItemSource reader(bus, TrayItemSource::Role::reader);
  reader.start();
  // Reading starts within start(), before any event is processed.
  EXPECT_TRUE(reader.isReading());
  // Reading ends once every item has answered or timed out, the hung one included.
  ASSERT_TRUE(waitFor(startDeadline, [&] { return !reader.isReading(); }));
  ASSERT_EQ(reader.snapshot()->size(), 1u);
  EXPECT_EQ(reader.snapshot()->front().ownerProcessIdentifier, item->pid());
  EXPECT_FALSE(reader.ownsWatcher());
  // The watcher knows no host but its own, and the reader holds no name on the bus.
  EXPECT_FALSE(source_->anotherHostShowsItems());
  // Unique names (starting with ':') are skipped. Every well-known name on the bus must belong to
  // some other connection.
  for (const QString& service : connection.interface()->registeredServiceNames().value()) {
    if (!service.startsWith(QLatin1Char(':'))) {
      EXPECT_NE(connection.interface()->serviceOwner(service).value(), connection.baseService())
          << service.toStdString();
    }
  }
}

TEST_F(TrayItemSourceTest, WithoutAWatcherAReaderListsNothingAndLeavesTheNameFree) {
  // Without the fixture's source nothing serves the watcher name; the wait below confirms it is
  // released.
  source_.reset();
  const QString name = connectionName_ + QStringLiteral("-reader");
  extraConnections_.push_back(name);
  const TrayBus bus = trayBus(name);
  const QDBusConnection& connection = bus.connection;
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] {
    return !connection.interface()->isServiceRegistered(
        QString::fromLatin1(StatusNotifierWatcher::serviceName));
  }));
  TrayItemSource reader(bus, TrayItemSource::Role::reader);
  reader.start();
  ASSERT_TRUE(waitFor(startDeadline, [&] { return !reader.isReading(); }));
  EXPECT_TRUE(reader.snapshot()->empty());
  EXPECT_FALSE(reader.ownsWatcher());
  // A reader must never claim the watcher name, even when the name is free.
  EXPECT_FALSE(connection.interface()->isServiceRegistered(
      QString::fromLatin1(StatusNotifierWatcher::serviceName)));
}

TEST_F(TrayItemSourceTest, TheWatcherRejectsMalformedRegistrations) {
  QDBusConnection client = connect(connectionName_ + QStringLiteral("-client"));
  extraConnections_.push_back(connectionName_ + QStringLiteral("-client"));
  // The arguments are, in turn, not a name, a path with an empty element, and a well-formed name
  // with no owner on the bus. Each must get an error reply.
  for (const char* argument : {"not a name", "/bad//path", "org.example.Absent"}) {
    SCOPED_TRACE(argument);
    auto message = QDBusMessage::createMethodCall(
        "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
        "RegisterStatusNotifierItem");
    message << QString::fromLatin1(argument);
    // The watcher answers on this thread's event loop, so the call must not block it.
    QDBusPendingCall call = client.asyncCall(message);
    ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return call.isFinished(); }));
    EXPECT_TRUE(call.isError());
  }
}

}  // namespace
}  // namespace pellora::testing
