/*
 * Tests PortalGlobalShortcuts against FakeShortcutsPortal on a private session bus, using two
 * connections with fresh names, one for the code under test and one for the fake. A registration
 * runs Get for the version, then CreateSession, then BindShortcuts; each request is answered with
 * a reply carrying a request path, followed by a Response signal on that path. The settled handler
 * then receives whether the shortcut was bound and a detail text. Activated signals reach the
 * installed event handler only for the bound session and id, and unregistering closes the session.
 * Fields on the fake let each step refuse, and the detail must say why.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QTest>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/session/PortalGlobalShortcuts.h"
#include "platform/session/PortalShortcut.h"
#include "support/PrivateSessionBus.h"

namespace pellora {
namespace {

// The identifier every press reaching the event handler must carry.
constexpr HotKeyIdentifier kIdentifier{fourCharCode("VTRL"), 1};
// The session path the fake hands out and the presses name.
constexpr const char* kSessionPath = "/org/freedesktop/portal/desktop/session/1_1/pellora";

// The desktop portal's global shortcuts as a small service of our own: answers the version,
// opens a session and binds what it is asked, each answer as the portal gives it (a reply with
// the request's path, then the request's Response signal). It can refuse each step.
class FakeShortcutsPortal final : public QDBusVirtualObject {
 public:
  // Without a version, Get answers with an UnknownInterface error; nonzero responses go out in the
  // Response signals, where 1 reads as a user cancel and 2 as a refusal.
  std::optional<unsigned> version = 1;
  uint sessionResponse = 0;
  uint bindResponse = 0;
  // The keys it reports for every shortcut it binds; the ids it leaves out.
  QString triggerDescription = QStringLiteral("Alt+Super+B");
  // When set, the bind request still succeeds but lists no shortcuts in its results.
  bool bindsNothing = false;

  std::vector<QString> calls;
  QList<PortalShortcut> askedShortcuts;
  QString closedSession;

  explicit FakeShortcutsPortal(QDBusConnection bus) : bus_(std::move(bus)) {}

  // Answers everything again, and forgets what it was asked.
  void reset() {
    version = 1;
    sessionResponse = bindResponse = 0;
    bindsNothing = false;
    calls.clear();
    askedShortcuts.clear();
    closedSession.clear();
  }

  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
    // Records each member in arrival order, including any it does not handle.
    calls.push_back(message.member());
    if (message.member() == QLatin1String("Get")) {
      if (version) {
        bus_.send(message.createReply(QVariant::fromValue(QDBusVariant(*version))));
      } else {
        bus_.send(message.createErrorReply(QDBusError::UnknownInterface, "No such interface"));
      }
    } else if (message.member() == QLatin1String("CreateSession")) {
      // handle_token comes from the options map: the first argument of CreateSession, the fourth
      // of BindShortcuts, whose second argument holds the shortcuts.
      const auto options = qdbus_cast<QVariantMap>(message.arguments().at(0));
      answer(message, options.value("handle_token").toString(), sessionResponse,
             {{"session_handle", QString::fromLatin1(kSessionPath)}});
    } else if (message.member() == QLatin1String("BindShortcuts")) {
      askedShortcuts = qdbus_cast<QList<PortalShortcut>>(message.arguments().at(1));
      const auto options = qdbus_cast<QVariantMap>(message.arguments().at(3));
      QList<PortalShortcut> bound;
      for (PortalShortcut shortcut : askedShortcuts) {
        // Every asked shortcut comes back with triggerDescription as its trigger_description, the
        // text the outcome's detail must repeat.
        shortcut.properties.insert("trigger_description", triggerDescription);
        if (!bindsNothing) {
          bound.append(shortcut);
        }
      }
      answer(message, options.value("handle_token").toString(), bindResponse,
             {{"shortcuts", QVariant::fromValue(bound)}});
    } else if (message.member() == QLatin1String("Close")) {
      // Close arrives on the session's path; the SubPath registration in publishPortal delivers
      // calls on paths below the portal object.
      closedSession = message.path();
      bus_.send(message.createReply());
    } else {
      return false;
    }
    return true;
  }

  // A press of the bound keys, as the desktop announces it.
  void press(const QString& session, const QString& shortcutID) {
    QDBusMessage signal =
        QDBusMessage::createSignal(PortalGlobalShortcuts::kObjectPath,
                                   PortalGlobalShortcuts::kInterface, QStringLiteral("Activated"));
    // Arguments: session path, shortcut id, a fixed number, and empty options.
    signal << QVariant::fromValue(QDBusObjectPath(session)) << shortcutID << qulonglong(7)
           << QVariantMap();
    bus_.send(signal);
  }

 private:
  void answer(const QDBusMessage& call, const QString& token, uint response,
              const QVariantMap& results) {
    // The request path uses the caller's unique name without its leading ':' and with '.' as '_':
    // ":1.42" gives ".../request/1_42/<token>"; the reply goes out before the Response signal.
    QString sender = call.service().mid(1);
    sender.replace('.', '_');
    const QString request =
        QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    bus_.send(call.createReply(QVariant::fromValue(QDBusObjectPath(request))));
    QDBusMessage signal = QDBusMessage::createSignal(request, "org.freedesktop.portal.Request",
                                                     QStringLiteral("Response"));
    signal << response << results;
    bus_.send(signal);
  }

  QDBusConnection bus_;
};

class PortalGlobalShortcutsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!QCoreApplication::instance()) {
      static int argc = 1;
      static char name[] = "pellora_platform_session_tests";
      static char* argv[] = {name, nullptr};
      new QCoreApplication(argc, argv);
    }
    // Registers PortalShortcut's D-Bus type so lists of it can be marshalled and cast from
    // arguments.
    PortalShortcut::registerWithBus();
  }

  void SetUp() override {
    ASSERT_TRUE(bus_.isRunning()) << "dbus-daemon could not be started";
    // Fresh names per test, so TearDown disconnects exactly this test's connections.
    clientName_ = QUuid::createUuid().toString();
    portalName_ = QUuid::createUuid().toString();
    const QString address = QString::fromStdString(bus_.address());
    shortcuts_ = std::make_unique<PortalGlobalShortcuts>(
        QDBusConnection::connectToBus(address, clientName_), "Open or close the Pellora panel");
    shortcuts_->setSettledHandler([this](bool bound, const std::string& detail) {
      outcomes_.push_back({bound, detail});
    });
    shortcuts_->installEventHandler([this](std::optional<HotKeyIdentifier> identifier) {
      presses_.push_back(identifier);
      return HotKeyEventManager::kNoError;
    });
    // Optional so TearDown can drop the connection before disconnecting by name.
    portalBus_.emplace(QDBusConnection::connectToBus(address, portalName_));
    portal_ = std::make_unique<FakeShortcutsPortal>(*portalBus_);
  }

  void TearDown() override {
    // The code under test goes first, while the fake can still answer; then the fake, then its
    // connection.
    shortcuts_.reset();
    portal_.reset();
    portalBus_.reset();
    QDBusConnection::disconnectFromBus(clientName_);
    QDBusConnection::disconnectFromBus(portalName_);
  }

  // The portal's name and object on the bus, as the desktop's portal service has them.
  void publishPortal() {
    // The object is registered before the name is claimed, so the portal answers as soon as the
    // name appears.
    ASSERT_TRUE(portalBus_->registerVirtualObject(PortalGlobalShortcuts::kObjectPath, portal_.get(),
                                                  QDBusConnection::SubPath));
    ASSERT_TRUE(portalBus_->registerService(PortalGlobalShortcuts::kService));
  }

  struct Outcome {
    bool bound;
    std::string detail;
  };

  Outcome registerAndSettle() {
    // The call returns kNoError at once; the outcome arrives later through the settled handler.
    const auto result = shortcuts_->registerHotKey(11, 0x900, kIdentifier);
    EXPECT_EQ(result.status, HotKeyEventManager::kNoError);
    hotKey_ = result.reference;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !outcomes_.empty(); })) << "the registration settles";
    // The latest outcome, or "never settled" when the wait ran out.
    return outcomes_.empty() ? Outcome{false, "never settled"} : outcomes_.back();
  }

  testing::PrivateSessionBus bus_;
  QString clientName_;
  QString portalName_;
  std::unique_ptr<PortalGlobalShortcuts> shortcuts_;
  std::optional<QDBusConnection> portalBus_;
  std::unique_ptr<FakeShortcutsPortal> portal_;
  std::vector<Outcome> outcomes_;
  std::vector<std::optional<HotKeyIdentifier>> presses_;
  std::optional<HotKeyEventManager::Reference> hotKey_;
};

TEST_F(PortalGlobalShortcutsTest, BindsThePreferredTriggerAndItsPressesReachTheHandlers) {
  publishPortal();
  const Outcome outcome = registerAndSettle();
  EXPECT_TRUE(outcome.bound) << outcome.detail;
  EXPECT_EQ(outcome.detail, "Alt+Super+B") << "the keys in the desktop's words";
  // The exact calls in order: version, session, then binding.
  EXPECT_EQ(portal_->calls, (std::vector<QString>{"Get", "CreateSession", "BindShortcuts"}));
  ASSERT_EQ(portal_->askedShortcuts.size(), 1);
  EXPECT_EQ(portal_->askedShortcuts[0].id, "toggle-panel");
  EXPECT_EQ(portal_->askedShortcuts[0].properties.value("preferred_trigger"), "ALT+LOGO+b");
  EXPECT_EQ(portal_->askedShortcuts[0].properties.value("description"),
            "Open or close the Pellora panel");

  portal_->press(kSessionPath, "toggle-panel");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !presses_.empty(); }));
  EXPECT_EQ(presses_[0], kIdentifier);
  // Another session's shortcut, or another id: not ours.
  portal_->press("/org/freedesktop/portal/desktop/session/1_1/other", "toggle-panel");
  portal_->press(kSessionPath, "something-else");
  portal_->press(kSessionPath, "toggle-panel");
  // Signals of one sender arrive in order: once the last press is in, the others were seen.
  ASSERT_TRUE(QTest::qWaitFor([&] { return presses_.size() == 2; }));

  shortcuts_->unregisterHotKey(*hotKey_);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !portal_->closedSession.isEmpty(); }));
  EXPECT_EQ(portal_->closedSession, kSessionPath) << "the session is closed";
  portal_->press(kSessionPath, "toggle-panel");
  // Nothing can mark the end of what does not come: a moment for a stray press to arrive.
  QTest::qWait(300);
  EXPECT_EQ(presses_.size(), 2u) << "nothing reaches the handlers after the unregistration";
}

TEST_F(PortalGlobalShortcutsTest, WithoutAUsablePortalTheOutcomeSaysWhy) {
  const struct {
    const char* name;
    std::function<void(FakeShortcutsPortal&)> arrange;
    bool published;
    std::string why;
  } cases[] = {
      {"no portal", [](FakeShortcutsPortal&) {}, false, "offers no global shortcuts"},
      {"no interface", [](FakeShortcutsPortal& p) { p.version.reset(); }, true,
       "offers no global shortcuts (No such interface)"},
      {"too old", [](FakeShortcutsPortal& p) { p.version = 0; }, true, "version 0, older than 1"},
      {"session refused", [](FakeShortcutsPortal& p) { p.sessionResponse = 2; }, true,
       "opened no shortcut session (response 2)"},
      {"user cancelled", [](FakeShortcutsPortal& p) { p.bindResponse = 1; }, true,
       "did not bind the shortcut (the user cancelled)"},
      {"nothing bound", [](FakeShortcutsPortal& p) { p.bindsNothing = true; }, true,
       "bound no keys"},
  };
  // The first case runs before anything is published; the fake is then published once and reset
  // before every later case.
  bool published = false;
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    portal_->reset();
    each.arrange(*portal_);
    if (each.published && !published) {
      publishPortal();
      published = true;
    }
    // Cleared so the wait in registerAndSettle sees only this registration's outcome.
    outcomes_.clear();
    const Outcome outcome = registerAndSettle();
    EXPECT_FALSE(outcome.bound);
    EXPECT_NE(outcome.detail.find(each.why), std::string::npos) << outcome.detail;
    EXPECT_EQ(outcomes_.size(), 1u) << "one answer per registration";
  }
}

}  // namespace
}  // namespace pellora
