#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include "core/ports/HotKeyEventManager.h"

namespace pellora {

// The global shortcut through the desktop portal's GlobalShortcuts interface, where no X server
// takes key grabs (a Wayland session). A registration asks whether the portal offers the
// interface (its `version`), opens a session and binds one shortcut with a preferred trigger;
// the desktop may ask the user and decide the keys. Its presses (`Activated`) reach the handlers
// with the registered identifier. The outcome, with the keys or the reason there are none,
// reaches the settled handler.
//
// Threading: main thread; every call to the portal is asynchronous, and handlers run from the
// main thread's event loop.
class PortalGlobalShortcuts final : public QObject, public HotKeyEventManager {
  Q_OBJECT

 public:
  static constexpr const char* kService = "org.freedesktop.portal.Desktop";
  static constexpr const char* kObjectPath = "/org/freedesktop/portal/desktop";
  static constexpr const char* kInterface = "org.freedesktop.portal.GlobalShortcuts";
  static constexpr unsigned kMinimumVersion = 1;
  static constexpr const char* kShortcutID = "toggle-panel";
  // In the portal's notation: Alt+Super+B.
  static constexpr const char* kPreferredTrigger = "ALT+LOGO+b";

  // `description` is what the desktop shows the user for the shortcut.
  PortalGlobalShortcuts(QDBusConnection bus, QString description);
  ~PortalGlobalShortcuts() override;

  Result installEventHandler(EventHandler handler) override;
  void removeEventHandler(Reference handler) override;
  // The key code and modifiers are this program's default; the portal binds its preferred
  // trigger instead, or what the user picks.
  Result registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                        HotKeyIdentifier identifier) override;
  void unregisterHotKey(Reference hotKey) override;
  void setSettledHandler(SettledHandler handler) override;

  // The keys the portal reported for the bound shortcut, in its words.
  const std::string& triggerDescription() const { return triggerDescription_; }

 private Q_SLOTS:
  void sessionResponse(uint response, const QVariantMap& results);
  void bindResponse(uint response, const QVariantMap& results);
  void activated(const QDBusObjectPath& session, const QString& shortcutID, qulonglong timestamp,
                 const QVariantMap& options);

 private:
  void versionAnswered(std::optional<unsigned> version, const QString& error);
  void createSession();
  void bindShortcut();
  // Listens for the answer to the next request, at the path the portal derives from our name
  // and the token: known before the call, so the answer cannot come first. Its handle token.
  QString expectResponse(const char* slot);
  void stopExpectingResponse();
  void settle(bool bound, const std::string& detail);
  void closeSession();

  QDBusConnection bus_;
  QString description_;
  std::string activeSlot_;
  std::map<Reference, EventHandler> handlers_;
  Reference nextReference_ = 1;
  std::optional<Reference> hotKey_;
  HotKeyIdentifier identifier_;
  // Grows with each registration, so answers to an older one are told apart.
  unsigned generation_ = 0;
  unsigned requests_ = 0;
  QString pendingRequestPath_;
  QString sessionHandle_;
  std::string triggerDescription_;
  SettledHandler settled_;
};

}  // namespace pellora
