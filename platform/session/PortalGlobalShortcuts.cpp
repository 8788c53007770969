/*
 * Drives one global shortcut through the desktop portal as a chain of asynchronous D-Bus steps.
 * registerHotKey reads the interface's version, versionAnswered opens a session, sessionResponse
 * binds the shortcut, and bindResponse reports the outcome through settle. Each portal request
 * answers twice: first as a method reply, watched only for errors, then as a Response signal on a
 * request path that expectResponse subscribes to before the call. generation_ marks the current
 * registration so that replies to an abandoned one are ignored, and closeSession takes down the
 * listeners and the session before any new registration. Presses arrive at activated, which hands
 * the registered identifier to the handlers, newest first.
 */
#include "platform/session/PortalGlobalShortcuts.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QList>

#include "platform/session/PortalShortcut.h"

namespace pellora {
namespace {

constexpr const char* kRequestInterface = "org.freedesktop.portal.Request";
constexpr const char* kResponse = "Response";
constexpr const char* kActivated = "Activated";
// A function: the slot macro records where it is used, which a constant cannot.
const char* activatedSlot() {
  return SLOT(activated(QDBusObjectPath, QString, qulonglong, QVariantMap));
}

// The portal may hand the session handle back as an object path or as plain text. An object path
// yields its path string and anything else goes through toString, so a missing value yields an
// empty string, which sessionResponse treats as failure.
QString sessionHandleOf(const QVariant& value) {
  if (value.canConvert<QDBusObjectPath>() && value.userType() == qMetaTypeId<QDBusObjectPath>()) {
    return value.value<QDBusObjectPath>().path();
  }
  return value.toString();
}

std::string responseText(uint response) {
  // Only code 1 gets words of its own; any other code is shown by number, so 2 becomes "response
  // 2".
  return response == 1 ? "the user cancelled" : "response " + std::to_string(response);
}

}  // namespace

PortalGlobalShortcuts::PortalGlobalShortcuts(QDBusConnection bus, QString description)
    : bus_(std::move(bus)), description_(std::move(description)) {
  // The shortcut list sent with BindShortcuts, and read back from its answer, must be known to the
  // bus marshalling before any call, which is why registration happens at construction.
  PortalShortcut::registerWithBus();
}

PortalGlobalShortcuts::~PortalGlobalShortcuts() {
  closeSession();
}

HotKeyEventManager::Result PortalGlobalShortcuts::installEventHandler(EventHandler handler) {
  // Handler references and hot-key references come from the same counter, so the two never share a
  // number.
  const Reference reference = nextReference_++;
  handlers_.emplace(reference, std::move(handler));
  return {kNoError, reference};
}

void PortalGlobalShortcuts::removeEventHandler(Reference handler) {
  handlers_.erase(handler);
}

void PortalGlobalShortcuts::setSettledHandler(SettledHandler handler) {
  settled_ = std::move(handler);
}

HotKeyEventManager::Result PortalGlobalShortcuts::registerHotKey(std::uint32_t, std::uint32_t,
                                                                 HotKeyIdentifier identifier) {
  // A new registration first abandons any earlier session and pending request, and the bumped
  // generation makes watchers of the earlier registration return without acting. The key code and
  // modifiers are ignored.
  closeSession();
  const unsigned generation = ++generation_;
  identifier_ = identifier;
  hotKey_ = nextReference_++;
  triggerDescription_.clear();
  QDBusMessage ask = QDBusMessage::createMethodCall(
      kService, kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
      QStringLiteral("Get"));
  ask << QString::fromLatin1(kInterface) << QStringLiteral("version");
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(ask), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, generation](QDBusPendingCallWatcher* call) {
            call->deleteLater();
            // A reply for an earlier registration, or for one ended by unregisterHotKey, arrives
            // after generation_ has moved on and is dropped here.
            if (generation != generation_) {
              return;
            }
            const QDBusPendingReply<QDBusVariant> reply = *call;
            if (reply.isError()) {
              versionAnswered(std::nullopt, reply.error().message());
            } else {
              // A version that is not a number converts to 0, which is below kMinimumVersion, so
              // it settles as unsupported.
              versionAnswered(reply.value().variant().toUInt(), {});
            }
          });
  // The reference is returned at once; whether keys were bound is known only later, through the
  // settled handler.
  return {kNoError, hotKey_};
}

void PortalGlobalShortcuts::unregisterHotKey(Reference hotKey) {
  // A stale or foreign reference leaves the current registration alone.
  if (hotKey_ != hotKey) {
    return;
  }
  closeSession();
  hotKey_.reset();
  // Invalidates the watchers still in flight so they do not settle a registration that no longer
  // exists.
  ++generation_;
}

void PortalGlobalShortcuts::versionAnswered(std::optional<unsigned> version, const QString& error) {
  if (!version) {
    settle(false, "the desktop portal offers no global shortcuts (" + error.toStdString() + ")");
  } else if (*version < kMinimumVersion) {
    settle(false, "the desktop portal's global shortcuts are version " + std::to_string(*version) +
                      ", older than " + std::to_string(kMinimumVersion));
  } else {
    createSession();
  }
}

QString PortalGlobalShortcuts::expectResponse(const char* slot) {
  stopExpectingResponse();
  // Each request gets a fresh token, so the third request is "pellora3".
  const QString token = QStringLiteral("pellora%1").arg(++requests_);
  // The portal builds the request path from the caller's unique bus name, without its leading
  // colon and with dots turned to underscores. For example, ":1.42" becomes "1_42", giving
  // "/org/freedesktop/portal/desktop/request/1_42/pellora3".
  QString sender = bus_.baseService().mid(1);
  sender.replace(QLatin1Char('.'), QLatin1Char('_'));
  pendingRequestPath_ =
      QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
  // The slot text is kept so that stopExpectingResponse can disconnect with the same signature.
  activeSlot_ = slot;
  bus_.connect(kService, pendingRequestPath_, kRequestInterface, kResponse, this, slot);
  return token;
}

void PortalGlobalShortcuts::stopExpectingResponse() {
  // With no pending request this does nothing, so it may be called any number of times.
  if (!pendingRequestPath_.isEmpty()) {
    bus_.disconnect(kService, pendingRequestPath_, kRequestInterface, kResponse, this,
                    activeSlot_.c_str());
    pendingRequestPath_.clear();
  }
}

void PortalGlobalShortcuts::createSession() {
  const QString token = expectResponse(SLOT(sessionResponse(uint, QVariantMap)));
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kObjectPath, kInterface,
                                                     QStringLiteral("CreateSession"));
  // The same token serves as both the request's handle token and the session's handle token.
  call << QVariantMap{{QStringLiteral("handle_token"), token},
                      {QStringLiteral("session_handle_token"), token}};
  const unsigned generation = generation_;
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, generation](QDBusPendingCallWatcher* answer) {
            answer->deleteLater();
            // Success is ignored here because the real answer arrives as the Response signal in
            // sessionResponse. Only a failed call for the current registration settles here.
            if (generation == generation_ && answer->isError()) {
              stopExpectingResponse();
              settle(false, "the desktop portal could not open a shortcut session (" +
                                answer->error().message().toStdString() + ")");
            }
          });
}

void PortalGlobalShortcuts::sessionResponse(uint response, const QVariantMap& results) {
  // The request has been answered, so its listener goes first, which leaves expectResponse free
  // for the bind request.
  stopExpectingResponse();
  if (response != 0) {
    settle(false, "the desktop portal opened no shortcut session (" + responseText(response) + ")");
    return;
  }
  sessionHandle_ = sessionHandleOf(results.value(QStringLiteral("session_handle")));
  if (sessionHandle_.isEmpty()) {
    settle(false, "the desktop portal named no shortcut session");
    return;
  }
  // Activated is subscribed on the portal object for every session, which is why activated filters
  // by session handle and shortcut id.
  bus_.connect(kService, kObjectPath, kInterface, kActivated, this, activatedSlot());
  bindShortcut();
}

void PortalGlobalShortcuts::bindShortcut() {
  const QString token = expectResponse(SLOT(bindResponse(uint, QVariantMap)));
  const QList<PortalShortcut> shortcuts{
      {QString::fromLatin1(kShortcutID),
       {{QStringLiteral("description"), description_},
        {QStringLiteral("preferred_trigger"), QString::fromLatin1(kPreferredTrigger)}}}};
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kObjectPath, kInterface,
                                                     QStringLiteral("BindShortcuts"));
  // The arguments, in order, are the session as an object path, the one-shortcut list, an empty
  // parent-window string, and the options carrying the handle token.
  call << QVariant::fromValue(QDBusObjectPath(sessionHandle_)) << QVariant::fromValue(shortcuts)
       << QString() << QVariantMap{{QStringLiteral("handle_token"), token}};
  const unsigned generation = generation_;
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, generation](QDBusPendingCallWatcher* answer) {
            answer->deleteLater();
            // As in createSession, only a failed call settles here; success is reported by
            // bindResponse.
            if (generation == generation_ && answer->isError()) {
              stopExpectingResponse();
              settle(false, "the desktop portal could not bind the shortcut (" +
                                answer->error().message().toStdString() + ")");
            }
          });
}

void PortalGlobalShortcuts::bindResponse(uint response, const QVariantMap& results) {
  stopExpectingResponse();
  if (response != 0) {
    settle(false, "the desktop did not bind the shortcut (" + responseText(response) + ")");
    return;
  }
  // The answer lists the shortcuts the desktop bound. Only the one with kShortcutID counts, and
  // its trigger_description, which may be empty, becomes the detail of a successful settle.
  const auto bound = qdbus_cast<QList<PortalShortcut>>(results.value(QStringLiteral("shortcuts")));
  for (const PortalShortcut& shortcut : bound) {
    if (shortcut.id == QLatin1String(kShortcutID)) {
      triggerDescription_ =
          shortcut.properties.value(QStringLiteral("trigger_description")).toString().toStdString();
      settle(true, triggerDescription_);
      return;
    }
  }
  // A successful response whose list lacks kShortcutID still settles as a failure.
  settle(false, "the desktop bound no keys to the shortcut");
}

void PortalGlobalShortcuts::activated(const QDBusObjectPath& session, const QString& shortcutID,
                                      qulonglong, const QVariantMap&) {
  // Activated covers every session and shortcut on the portal, so a press is accepted only while a
  // hot key is registered, for the current session and for this shortcut id.
  if (!hotKey_ || session.path() != sessionHandle_ || shortcutID != QLatin1String(kShortcutID)) {
    return;
  }
  // Handlers are tried from the highest reference down, so the newest one installed runs first.
  // The first handler that does not return kEventNotHandled stops the walk.
  for (auto handler = handlers_.rbegin(); handler != handlers_.rend(); ++handler) {
    if (handler->second(identifier_) != kEventNotHandled) {
      return;
    }
  }
}

void PortalGlobalShortcuts::settle(bool bound, const std::string& detail) {
  // With no settled handler set, the outcome is dropped.
  if (settled_) {
    settled_(bound, detail);
  }
}

void PortalGlobalShortcuts::closeSession() {
  // A pending request's listener is removed even when no session has been opened yet.
  stopExpectingResponse();
  if (sessionHandle_.isEmpty()) {
    return;
  }
  bus_.disconnect(kService, kObjectPath, kInterface, kActivated, this, activatedSlot());
  // Close is sent without waiting for a reply, and the handle is cleared at once, so a repeated
  // call does nothing.
  bus_.asyncCall(QDBusMessage::createMethodCall(kService, sessionHandle_,
                                                QStringLiteral("org.freedesktop.portal.Session"),
                                                QStringLiteral("Close")));
  sessionHandle_.clear();
}

}  // namespace pellora
