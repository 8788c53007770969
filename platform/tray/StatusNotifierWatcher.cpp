/*
 * Serves the session's tray item list once start() has won the watcher's name. An item
 * registration gets a delayed reply: resolve asks the bus who owns the given name and refuses the
 * bus and this connection, the owner is watched, and confirm checks it is still present before the
 * duplicate and limit checks store it. Hosts come from callers' unique names or straight from
 * addHost. One service watcher tracks every owner, and ownerLeft drops that owner's items and host
 * entry.
 */
#include "platform/tray/StatusNotifierWatcher.h"

#include <algorithm>

#include <QDBusConnectionInterface>
#include <QDBusPendingReply>

#include "platform/tray/CallWithAnswer.h"

namespace pellora {
namespace {

const QString kBusService = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");
// The bus answers at once; this only bounds what a stalled bus could hold.
constexpr int kBusCallTimeoutMilliseconds = 5000;

}  // namespace

StatusNotifierWatcher::StatusNotifierWatcher(QDBusConnection connection, QObject* parent)
    : QObject(parent), connection_(std::move(connection)) {
  ownerWatcher_.setConnection(connection_);
  // Only unregistration matters: the watched names are unique connection names, which the bus
  // never hands to a new owner.
  ownerWatcher_.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
  connect(&ownerWatcher_, &QDBusServiceWatcher::serviceUnregistered, this,
          &StatusNotifierWatcher::ownerLeft);
}

StatusNotifierWatcher::~StatusNotifierWatcher() {
  // Only after a successful start, so a watcher that never took the name releases nothing.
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
  // An invalid reply or a name already held undoes the object export, so a failed start leaves the
  // path unserved.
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
  // True as soon as one registered host differs from `ownConnection`; an empty host list gives
  // false.
  return std::any_of(hosts_.begin(), hosts_.end(),
                     [&](const QString& host) { return host != ownConnection; });
}

void StatusNotifierWatcher::watchOwner(const QString& owner) {
  // Checked first so repeated items and hosts of one connection add it only once.
  if (!ownerWatcher_.watchedServices().contains(owner)) {
    ownerWatcher_.addWatchedService(owner);
  }
}

void StatusNotifierWatcher::RegisterStatusNotifierItem(const QString& service) {
  // A local call has no bus message to answer or sender to read, so it does nothing.
  if (!calledFromDBus()) {
    return;
  }
  const auto address = TrayItemAddress::fromRegistration(service, message().service());
  // A string that yields no address is refused at once, before any bus lookup.
  if (!address) {
    sendErrorReply(QDBusError::InvalidArgs,
                   QStringLiteral("Not a bus name or object path: ") + service);
    return;
  }
  // The slot returns before the bus answers; the saved message is answered later, from resolve or
  // confirm.
  setDelayedReply(true);
  resolve(message(), *address);
}

void StatusNotifierWatcher::resolve(const QDBusMessage& call, TrayItemAddress address) {
  auto lookup = QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService,
                                               QStringLiteral("GetNameOwner"));
  lookup << address.service;
  callWithAnswer(
      connection_, lookup, kBusCallTimeoutMilliseconds, this,
      [this, call, address](const QDBusPendingCall& answer) mutable {
        QDBusPendingReply<QString> owner = answer;
        // An empty owner counts as no owner and is answered like a failed lookup.
        if (owner.isError() || owner.value().isEmpty()) {
          connection_.send(call.createErrorReply(
              QDBusError::ServiceUnknown, QStringLiteral("No connection owns ") + address.service));
          return;
        }
        // Checked on the resolved owner, so a well-known name held by this connection is refused
        // too.
        if (const auto refused = refusal(owner.value())) {
          connection_.send(call.createErrorReply(QDBusError::AccessDenied, *refused));
          return;
        }
        // From here the address carries the unique owner, so registrations under a well-known and
        // a unique name meet as duplicates in confirm.
        address.service = owner.value();
        watchOwner(address.service);
        confirm(call, address);
      });
}

void StatusNotifierWatcher::confirm(const QDBusMessage& call, const TrayItemAddress& address) {
  // Asked after the watch, so a connection that leaves in between is either seen leaving or
  // answered as gone here.
  auto check = QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService,
                                              QStringLiteral("NameHasOwner"));
  check << address.service;
  callWithAnswer(connection_, check, kBusCallTimeoutMilliseconds, this,
                 [this, call, address](const QDBusPendingCall& answer) {
                   QDBusPendingReply<bool> present = answer;
                   if (present.isError() || !present.value()) {
                     connection_.send(call.createErrorReply(
                         QDBusError::ServiceUnknown, address.service + QStringLiteral(" left")));
                     return;
                   }
                   // An address already stored is answered with success and no new signal, so
                   // repeated registrations change nothing.
                   if (std::find(items_.begin(), items_.end(), address) != items_.end()) {
                     connection_.send(call.createReply());
                     return;
                   }
                   // The per-connection limit comes first: with 64 items stored for one owner, its
                   // 65th is refused even when the session has room.
                   const auto served = std::count_if(
                       items_.begin(), items_.end(),
                       [&](const auto& item) { return item.service == address.service; });
                   if (served >= maximumItemsPerConnection) {
                     connection_.send(call.createErrorReply(
                         QDBusError::LimitsExceeded,
                         QStringLiteral("Too many items served by ") + address.service));
                     return;
                   }
                   // Then the session limit: with 512 stored, the next distinct item is refused
                   // whichever connection sends it.
                   if (items_.size() >= std::size_t{maximumItems}) {
                     connection_.send(call.createErrorReply(QDBusError::LimitsExceeded,
                                                            QStringLiteral("Too many tray items")));
                     return;
                   }
                   // Stored, answered, then announced, so a host reading the list on the signal
                   // finds the new entry.
                   items_.push_back(address);
                   connection_.send(call.createReply());
                   Q_EMIT StatusNotifierItemRegistered(address.watcherEntry());
                 });
}

std::optional<QString> StatusNotifierWatcher::refusal(const QString& owner) const {
  // Items served by the bus daemon or by this watcher's own connection are refused; every other
  // owner passes.
  if (owner == kBusService || owner == connection_.baseService()) {
    return QStringLiteral("Not a tray item: ") + owner;
  }
  return std::nullopt;
}

void StatusNotifierWatcher::RegisterStatusNotifierHost(const QString& service) {
  // The host is the connection that calls, whatever name it gives.
  const QString owner = calledFromDBus() ? message().service() : service;
  // A local call passes the given name through; anything that is not a unique name is ignored
  // without an error reply.
  if (!owner.startsWith(QLatin1Char(':'))) {
    return;
  }
  addHost(owner);
}

void StatusNotifierWatcher::dropItem(const TrayItemAddress& address) {
  const auto item = std::find(items_.begin(), items_.end(), address);
  // Unknown addresses are ignored, so dropping one twice emits a single signal.
  if (item == items_.end()) {
    return;
  }
  items_.erase(item);
  Q_EMIT StatusNotifierItemUnregistered(address.watcherEntry());
}

void StatusNotifierWatcher::addHost(const QString& uniqueConnection) {
  // Watched before the duplicate check; watchOwner itself skips names already watched.
  watchOwner(uniqueConnection);
  if (hosts_.contains(uniqueConnection)) {
    return;
  }
  hosts_.push_back(uniqueConnection);
  Q_EMIT StatusNotifierHostRegistered();
}

void StatusNotifierWatcher::ownerLeft(const QString& owner) {
  // Unwatched first, since a unique name that left never comes back.
  ownerWatcher_.removeWatchedService(owner);
  for (auto item = items_.begin(); item != items_.end();) {
    if (item->service != owner) {
      ++item;
      continue;
    }
    // The entry is copied before erase destroys the element, and erase's result keeps the loop on
    // the next item.
    const QString entry = item->watcherEntry();
    item = items_.erase(item);
    Q_EMIT StatusNotifierItemUnregistered(entry);
  }
  // One host signal per departed connection, and only if it was registered as a host.
  if (hosts_.removeAll(owner) > 0) {
    Q_EMIT StatusNotifierHostUnregistered();
  }
}

}  // namespace pellora
