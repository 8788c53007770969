#include "platform/tray/StatusNotifierWatcher.h"

#include <algorithm>

#include <QDBusConnectionInterface>

namespace pellora {

StatusNotifierWatcher::StatusNotifierWatcher(QDBusConnection connection, QObject* parent)
    : QObject(parent), connection_(std::move(connection)) {
  ownerWatcher_.setConnection(connection_);
  ownerWatcher_.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
  connect(&ownerWatcher_, &QDBusServiceWatcher::serviceUnregistered, this,
          &StatusNotifierWatcher::ownerLeft);
}

StatusNotifierWatcher::~StatusNotifierWatcher() {
  if (exported_) {
    connection_.unregisterObject(QString::fromLatin1(objectPath));
    connection_.unregisterService(QString::fromLatin1(serviceName));
  }
}

bool StatusNotifierWatcher::start() {
  const QString path = QString::fromLatin1(objectPath);
  if (!connection_.registerObject(path, this,
                                  QDBusConnection::ExportScriptableSlots |
                                      QDBusConnection::ExportScriptableSignals |
                                      QDBusConnection::ExportAllProperties)) {
    return false;
  }
  // Not queued: when another watcher holds the name, that one serves the session.
  const auto reply = connection_.interface()->registerService(
      QString::fromLatin1(serviceName), QDBusConnectionInterface::DontQueueService,
      QDBusConnectionInterface::DontAllowReplacement);
  if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
    connection_.unregisterObject(path);
    return false;
  }
  exported_ = true;
  return true;
}

QStringList StatusNotifierWatcher::registeredStatusNotifierItems() const {
  QStringList entries;
  entries.reserve(static_cast<qsizetype>(items_.size()));
  for (const auto& item : items_) {
    entries.push_back(item.watcherEntry());
  }
  return entries;
}

bool StatusNotifierWatcher::hasHostOtherThan(const QString& ownConnection) const {
  return std::any_of(hosts_.begin(), hosts_.end(),
                     [&](const QString& host) { return host != ownConnection; });
}

std::optional<QString> StatusNotifierWatcher::uniqueOwner(const QString& name) const {
  if (name.startsWith(QLatin1Char(':'))) {
    return name;
  }
  const auto reply = connection_.interface()->serviceOwner(name);
  if (!reply.isValid() || reply.value().isEmpty()) {
    return std::nullopt;
  }
  return reply.value();
}

void StatusNotifierWatcher::watchOwner(const QString& owner) {
  if (!ownerWatcher_.watchedServices().contains(owner)) {
    ownerWatcher_.addWatchedService(owner);
  }
}

void StatusNotifierWatcher::RegisterStatusNotifierItem(const QString& service) {
  const QString sender = calledFromDBus() ? message().service() : QString();
  auto address = TrayItemAddress::fromRegistration(service, sender);
  if (!address) {
    sendErrorReply(QDBusError::InvalidArgs,
                   QStringLiteral("Not a bus name or object path: ") + service);
    return;
  }
  const auto owner = uniqueOwner(address->service);
  if (!owner) {
    sendErrorReply(QDBusError::ServiceUnknown,
                   QStringLiteral("No connection owns ") + address->service);
    return;
  }
  address->service = *owner;
  watchOwner(*owner);
  // A connection can leave between the lookup and the watch; then it is never added.
  if (!connection_.interface()->isServiceRegistered(*owner).value()) {
    return;
  }
  if (std::find(items_.begin(), items_.end(), *address) != items_.end()) {
    return;
  }
  items_.push_back(*address);
  Q_EMIT StatusNotifierItemRegistered(address->watcherEntry());
}

void StatusNotifierWatcher::RegisterStatusNotifierHost(const QString& service) {
  const QString sender = calledFromDBus() ? message().service() : QString();
  // The host is the connection that calls, whatever name it gives.
  const auto owner = sender.isEmpty() ? uniqueOwner(service) : std::optional(sender);
  if (!owner) {
    sendErrorReply(QDBusError::ServiceUnknown, QStringLiteral("No connection owns ") + service);
    return;
  }
  addHost(*owner);
}

void StatusNotifierWatcher::addHost(const QString& uniqueConnection) {
  watchOwner(uniqueConnection);
  if (hosts_.contains(uniqueConnection)) {
    return;
  }
  hosts_.push_back(uniqueConnection);
  Q_EMIT StatusNotifierHostRegistered();
}

void StatusNotifierWatcher::ownerLeft(const QString& owner) {
  ownerWatcher_.removeWatchedService(owner);
  for (auto item = items_.begin(); item != items_.end();) {
    if (item->service != owner) {
      ++item;
      continue;
    }
    const QString entry = item->watcherEntry();
    item = items_.erase(item);
    Q_EMIT StatusNotifierItemUnregistered(entry);
  }
  if (hosts_.removeAll(owner) > 0) {
    Q_EMIT StatusNotifierHostUnregistered();
  }
}

}  // namespace pellora
