/*
 * Keeps one instance per session: claim takes the lock file, listen exports the application object
 * and queues for the bus name, and receive turns each incoming action into an InstanceRequest for
 * the handler. handOver is the sending side: it calls the name's owner and retries while that name
 * has no owner yet, until its deadline. leaveBus undoes listen and drops the handler.
 */
#include "platform/session/DBusSessionInstance.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QThread>

#include <string>

#include "platform/session/FreedesktopApplicationObject.h"

namespace pellora {
namespace {

// While the instance is starting, its name is not on the bus yet: ask again this often.
constexpr int kRetryMilliseconds = 25;

QDBusMessage requestMessage(InstanceRequest request) {
  // Plain activation uses Activate with an empty platform-data map; every other request becomes
  // ActivateAction with the action's name, an empty parameter list and an empty map, matching the
  // interface's argument lists.
  const bool plain = request == InstanceRequest::activate;
  QDBusMessage message = QDBusMessage::createMethodCall(
      DBusSessionInstance::kServiceName, DBusSessionInstance::kObjectPath,
      DBusSessionInstance::kInterface,
      plain ? QStringLiteral("Activate") : QStringLiteral("ActivateAction"));
  if (plain) {
    message << QVariantMap();
  } else {
    const std::string_view name = actionName(request);
    message << QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) << QVariantList()
            << QVariantMap();
  }
  // Nothing is started on the bus's behalf: only a running instance counts.
  message.setAutoStartService(false);
  return message;
}

// True for errors that mean no process owns the name yet, so handOver retries; any other error
// ends it.
bool instanceNotThereYet(const QDBusMessage& reply) {
  const QDBusError::ErrorType type = QDBusError(reply).type();
  // Without auto-start the daemon says a name nobody owns yet "has no owner".
  return type == QDBusError::ServiceUnknown || type == QDBusError::UnknownObject ||
         reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
}

}  // namespace

DBusSessionInstance::DBusSessionInstance(std::filesystem::path lockFile, SystemLog& log,
                                         std::optional<QDBusConnection> bus)
    : lock_(std::move(lockFile)), log_(log), bus_(std::move(bus)) {}

DBusSessionInstance::~DBusSessionInstance() {
  leaveBus();
}

void DBusSessionInstance::leaveBus() {
  // Only an exported object has anything to unregister on the bus.
  if (object_) {
    bus_->unregisterObject(kObjectPath);
    bus_->unregisterService(kServiceName);
    object_.reset();
  }
  // With the handler cleared, a request still in flight is dropped by receive; bus_ is cleared
  // too, so a later bus() call connects the session bus anew.
  handler_ = nullptr;
  bus_.reset();
}

QDBusConnection& DBusSessionInstance::bus() {
  if (!bus_) {
    bus_ = QDBusConnection::sessionBus();
  }
  return *bus_;
}

bool DBusSessionInstance::claim() {
  return lock_.tryLock();
}

bool DBusSessionInstance::listen(RequestHandler handler) {
  // The handler is stored before the bus is checked, so it is set even when listen fails.
  handler_ = std::move(handler);
  if (!bus().isConnected()) {
    log_.log("[Pellora] No session bus: a later start cannot reach this instance");
    return false;
  }
  object_ = std::make_unique<FreedesktopApplicationObject>(
      [this](const QString& action) { receive(action); });
  // ExportAllSlots puts Activate, Open and ActivateAction on the path; on failure the object is
  // dropped, so leaveBus has nothing to unregister.
  if (!bus_->registerObject(kObjectPath, object_.get(), QDBusConnection::ExportAllSlots)) {
    log_.log("[Pellora] Could not export the application on the session bus");
    object_.reset();
    return false;
  }
  // An instance that just ended may hold the name for a moment more: wait in line for it.
  const auto reply =
      bus_->interface()->registerService(kServiceName, QDBusConnectionInterface::QueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
  // A queued request counts as success: the name arrives once the earlier owner lets go.
  if (!reply.isValid() || reply.value() == QDBusConnectionInterface::ServiceNotRegistered) {
    log_.log("[Pellora] Could not own the bus name " + std::string(kServiceName) + ": " +
             reply.error().message().toStdString());
    return false;
  }
  return true;
}

void DBusSessionInstance::receive(const QString& action) {
  // Activate and Open arrive with an empty name and mean activation.
  std::optional<InstanceRequest> request = action.isEmpty()
                                               ? std::optional(InstanceRequest::activate)
                                               : requestForAction(action.toStdString());
  if (!request) {
    log_.log("[Pellora] Unknown action asked of the running instance: " + action.toStdString());
    return;
  }
  if (handler_) {
    handler_(*request);
  }
}

bool DBusSessionInstance::handOver(InstanceRequest request, double seconds) {
  if (!bus().isConnected()) {
    return false;
  }
  // Seconds become a millisecond budget, e.g. 0.5 gives 500; each call may block only for what
  // remains, and once a retry pause spends the budget the loop returns false.
  const auto deadline = static_cast<qint64>(seconds * 1000);
  QElapsedTimer timer;
  timer.start();
  while (true) {
    const qint64 remaining = deadline - timer.elapsed();
    if (remaining <= 0) {
      return false;
    }
    const QDBusMessage reply =
        bus_->call(requestMessage(request), QDBus::Block, static_cast<int>(remaining));
    if (reply.type() == QDBusMessage::ReplyMessage) {
      return true;
    }
    if (!instanceNotThereYet(reply)) {
      log_.log("[Pellora] The running instance did not take the request: " +
               reply.errorMessage().toStdString());
      return false;
    }
    QThread::msleep(kRetryMilliseconds);
  }
}

}  // namespace pellora
