#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include <QDBusConnection>

#include "core/ports/SessionInstance.h"
#include "core/ports/SystemLog.h"
#include "platform/session/SessionLock.h"

namespace pellora {

class FreedesktopApplicationObject;

// The session's one instance on this platform: a lock file claims the session, and the claiming
// process owns the bus name `com.quorlin.Pellora` with `org.freedesktop.Application` on
// `/com/quorlin/Pellora`, where later starts (and the desktop's launchers) reach it.
//
// Threading: as the port; `claim` works before any Qt application object, while `listen` and
// `handOver` need one. Requests reach the handler from the event loop of the main thread.
class DBusSessionInstance final : public SessionInstance {
 public:
  static constexpr const char* kServiceName = "com.quorlin.Pellora";
  static constexpr const char* kObjectPath = "/com/quorlin/Pellora";
  static constexpr const char* kInterface = "org.freedesktop.Application";

  // `log` must outlive the object. Without `bus`, the session bus, connected at first use.
  DBusSessionInstance(std::filesystem::path lockFile, SystemLog& log,
                      std::optional<QDBusConnection> bus = std::nullopt);
  ~DBusSessionInstance() override;

  bool claim() override;
  bool listen(RequestHandler handler) override;
  void leaveBus() override;
  bool handOver(InstanceRequest request, double seconds) override;

 private:
  QDBusConnection& bus();
  void receive(const QString& action);

  SessionLock lock_;
  SystemLog& log_;
  std::optional<QDBusConnection> bus_;
  RequestHandler handler_;
  std::unique_ptr<FreedesktopApplicationObject> object_;
};

}  // namespace pellora
