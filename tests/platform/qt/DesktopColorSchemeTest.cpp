/*
 * Tests that DesktopColorScheme reads the desktop's colour-scheme setting over a private session
 * bus and applies the dark palette only for a dark preference. A FakePortal registered on a
 * "portal" connection answers the Read call. The follower under test runs on an "app" connection,
 * and its preferenceRead signals are collected into read_, which the tests poll with waitForReads.
 * SettingChanged signals sent by announce drive later changes. TearDown destroys the follower,
 * restores the palette captured at suite start and drops the named connections, so each test
 * starts from the toolkit's palette.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QGuiApplication>

#include <functional>
#include <memory>
#include <vector>

#include "platform/qt/DesktopColorScheme.h"
#include "support/PrivateSessionBus.h"

namespace pellora {
namespace {

using Preference = DesktopColorScheme::Preference;

// Name, path and interface that the fake registers and its signals carry; the follower's Read call
// and signal match only reach the fake because they use the same three.
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");

// Wraps a value as a D-Bus variant so it travels as "v" rather than as its own type; Read nests
// two of these, SettingChanged one.
QVariant wrapped(const QVariant& value) {
  return QVariant::fromValue(QDBusVariant(value));
}

// The desktop's settings portal, answering "Read" for the colour scheme with a set value.
class FakePortal final : public QDBusVirtualObject {
 public:
  // Can change after registration: the next Read answers with the new value, which lets one
  // registration serve every case of TheFirstAnswerSetsThePalette.
  void setColorScheme(QVariant colorScheme) { colorScheme_ = std::move(colorScheme); }

  QString introspect(const QString&) const override { return {}; }
  // Returning false leaves every other interface or member unhandled.
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() != kInterface || message.member() != QStringLiteral("Read")) {
      return false;
    }
    // "Read" answers with the setting's variant inside one more.
    connection.send(message.createReply(wrapped(wrapped(colorScheme_))));
    return true;
  }

 private:
  QVariant colorScheme_;
};

class DesktopColorSchemeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Creates an application only if none exists yet, since other suites in the same process may
    // already have made one; the offscreen platform is set before construction so no display is
    // needed.
    if (!qApp) {
      static int argc = 1;
      static char name[] = "pellora_desktop_color_scheme_test";
      static char* argv[] = {name, nullptr};
      qputenv("QT_QPA_PLATFORM", "offscreen");
      new QGuiApplication(argc, argv);  // lives to the end: Qt may not be torn down and rebuilt
    }
    // Called here so the static inside captures the palette as the application starts, before any
    // test can apply the dark one.
    toolkitPalette();
  }

  static const QPalette& toolkitPalette() {
    // A function-local static is initialised on the first call only, so later calls keep returning
    // the startup palette even after setPalette.
    static const QPalette palette = QGuiApplication::palette();
    return palette;
  }

  void SetUp() override {
    ASSERT_TRUE(bus_.isRunning());
    toolkitWindow_ = QGuiApplication::palette().color(QPalette::Window);
  }

  void TearDown() override {
    // The follower goes first, so restoring the palette happens after it is gone; read_ is cleared
    // after both.
    follower_.reset();
    QGuiApplication::setPalette(toolkitPalette());
    read_.clear();
    for (const char* name : {"portal", "app", "stranger"}) {
      QDBusConnection::disconnectFromBus(QString::fromLatin1(name));
    }
  }

  // connectToBus with a name already in use returns that existing connection, so the "portal" side
  // that registered the fake is also the one that announces in the tests.
  QDBusConnection connection(const char* name) {
    return QDBusConnection::connectToBus(QString::fromStdString(bus_.address()),
                                         QString::fromLatin1(name));
  }

  void servePortal(QVariant colorScheme) {
    portal_.setColorScheme(std::move(colorScheme));
    QDBusConnection side = connection("portal");
    ASSERT_TRUE(side.registerService(kService));
    ASSERT_TRUE(side.registerVirtualObject(kPath, &portal_));
  }

  void startFollower() {
    follower_ = std::make_unique<DesktopColorScheme>(connection("app"));
    QObject::connect(follower_.get(), &DesktopColorScheme::preferenceRead,
                     [this](Preference preference) { read_.push_back(preference); });
    follower_->start();
  }

  // 0U is "no preference"; waiting for that first read means later announcements are counted from
  // a second read on.
  void followPortalWithoutPreference() {
    servePortal(QVariant(0U));
    startFollower();
    ASSERT_TRUE(waitForReads(1));
  }

  // SettingChanged carries the namespace, the key and the value wrapped once, unlike Read's doubly
  // wrapped answer.
  static void announce(QDBusConnection from, const QString& key, const QVariant& value) {
    auto signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("SettingChanged"));
    signal << QStringLiteral("org.freedesktop.appearance") << key << wrapped(value);
    from.send(signal);
  }

  // The follower talks to another process, the bus: real time, polled.
  bool waitForReads(std::size_t count) {
    // Allows up to 10 s in total, processing events for at most 20 ms per pass.
    QDeadlineTimer deadline(10000);
    while (read_.size() < count && !deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return read_.size() >= count;
  }

  // Compares only the Window colour with the dark palette's Window colour.
  bool paletteIsDark() const {
    return QGuiApplication::palette().color(QPalette::Window) ==
           DesktopColorScheme::darkPalette().color(QPalette::Window);
  }

  testing::PrivateSessionBus bus_;
  FakePortal portal_;
  std::unique_ptr<DesktopColorScheme> follower_;
  std::vector<Preference> read_;
  QColor toolkitWindow_;
};

TEST_F(DesktopColorSchemeTest, TheFirstAnswerSetsThePalette) {
  struct Case {
    const char* name;
    QVariant value;
    Preference expected;
  };
  // 1 is dark, 2 light and 0 none; an undefined number (7) and a text both fall back to none.
  const Case cases[] = {
      {"prefers dark", QVariant(1U), Preference::dark},
      {"prefers light", QVariant(2U), Preference::light},
      {"no preference", QVariant(0U), Preference::none},
      {"a number the portal does not define", QVariant(7U), Preference::none},
      {"a text instead of a number", QVariant(QStringLiteral("dark")), Preference::none},
  };
  // Registers once with an empty value; each case replaces the value before starting a fresh
  // follower.
  servePortal(QVariant());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    portal_.setColorScheme(c.value);
    startFollower();
    ASSERT_TRUE(waitForReads(1));
    EXPECT_EQ(read_.front(), c.expected);
    EXPECT_EQ(paletteIsDark(), c.expected == Preference::dark);
    // Repeats TearDown's clean-up so each case starts from the toolkit palette and an empty read_.
    follower_.reset();
    QGuiApplication::setPalette(toolkitPalette());
    read_.clear();
  }
}

TEST_F(DesktopColorSchemeTest, FollowsChangesAndGivesTheToolkitsPaletteBack) {
  ASSERT_NO_FATAL_FAILURE(followPortalWithoutPreference());
  QDBusConnection portalSide = connection("portal");

  announce(portalSide, QStringLiteral("color-scheme"), QVariant(1U));
  ASSERT_TRUE(waitForReads(2));
  EXPECT_TRUE(paletteIsDark());

  announce(portalSide, QStringLiteral("color-scheme"), QVariant(0U));
  ASSERT_TRUE(waitForReads(3));
  EXPECT_FALSE(paletteIsDark());
  // Leaving dark restores exactly the Window colour recorded in SetUp, not some other light
  // palette.
  EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), toolkitWindow_);
}

TEST_F(DesktopColorSchemeTest, IgnoresOtherSettingsAndOtherSenders) {
  ASSERT_NO_FATAL_FAILURE(followPortalWithoutPreference());

  // Another client claims to announce dark; a round trip makes sure the bus passed it on before
  // the portal's own announcement below.
  QDBusConnection stranger = connection("stranger");
  announce(stranger, QStringLiteral("color-scheme"), QVariant(1U));
  stranger.call(QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
  QDBusConnection portalSide = connection("portal");
  // A different key in the same namespace must be ignored: read_ below holds only none and light,
  // so neither the stranger's dark nor the accent change produced a read.
  announce(portalSide, QStringLiteral("accent-color"), QVariant(1U));
  announce(portalSide, QStringLiteral("color-scheme"), QVariant(2U));

  ASSERT_TRUE(waitForReads(2));
  EXPECT_EQ(read_, (std::vector<Preference>{Preference::none, Preference::light}));
  EXPECT_FALSE(paletteIsDark());
}

}  // namespace
}  // namespace pellora
