#pragma once

#include <optional>
#include <vector>

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QStringList>

#include "platform/tray/TrayItemAddress.h"

namespace pellora {

// The session's list of tray items and hosts, served at "/StatusNotifierWatcher" when no other
// process keeps it. Items are keyed by the unique connection that serves them and their path, so
// repeated registrations, and one item registered under its unique and its well-known name,
// count once; an item or host is dropped when its connection leaves the bus. Registrations naming
// the bus itself or this watcher's connection are refused, and one connection serves at most
// `maximumItemsPerConnection` items, the whole session at most `maximumItems`: with each item's
// pictures and texts bounded, so is all the host keeps for them.
//
// Threading: the thread of the connection's Qt event loop (the main thread). Registration
// calls are answered once the bus has said who owns the name, without blocking; the watcher
// never calls an item.
class StatusNotifierWatcher final : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredStatusNotifierItems)
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isStatusNotifierHostRegistered)
  Q_PROPERTY(int ProtocolVersion READ protocolVersion)

 public:
  static constexpr const char* serviceName = "org.kde.StatusNotifierWatcher";
  static constexpr const char* objectPath = "/StatusNotifierWatcher";
  static constexpr int version = 0;
  static constexpr int maximumItemsPerConnection = 64;
  static constexpr int maximumItems = 512;

  explicit StatusNotifierWatcher(QDBusConnection connection, QObject* parent = nullptr);
  ~StatusNotifierWatcher() override;

  // Exports the object and takes the service name; false (and nothing exported) when another
  // connection owns the name already.
  bool start();

  QStringList registeredStatusNotifierItems() const;
  bool isStatusNotifierHostRegistered() const { return !hosts_.empty(); }
  int protocolVersion() const { return version; }
  // Hosts other than those served by `ownConnection`.
  bool hasHostOtherThan(const QString& ownConnection) const;
  // Registers a host of this process without a bus round trip.
  void addHost(const QString& uniqueConnection);
  // Removes an item that never answers, as if its connection had left.
  void dropItem(const TrayItemAddress& address);

 public Q_SLOTS:
  Q_SCRIPTABLE void RegisterStatusNotifierItem(const QString& service);
  Q_SCRIPTABLE void RegisterStatusNotifierHost(const QString& service);

 Q_SIGNALS:
  Q_SCRIPTABLE void StatusNotifierItemRegistered(const QString& item);
  Q_SCRIPTABLE void StatusNotifierItemUnregistered(const QString& item);
  Q_SCRIPTABLE void StatusNotifierHostRegistered();
  Q_SCRIPTABLE void StatusNotifierHostUnregistered();

 private:
  // Answers `call` once the bus told who owns `address`'s name and confirmed, after the owner
  // is watched, that it is still there.
  void resolve(const QDBusMessage& call, TrayItemAddress address);
  void confirm(const QDBusMessage& call, const TrayItemAddress& address);
  // Why an item served by `owner` is not accepted, or nothing.
  std::optional<QString> refusal(const QString& owner) const;
  void ownerLeft(const QString& owner);
  void watchOwner(const QString& owner);

  QDBusConnection connection_;
  QDBusServiceWatcher ownerWatcher_;
  std::vector<TrayItemAddress> items_;
  // The unique connections of the registered hosts.
  QStringList hosts_;
  bool exported_ = false;
};

}  // namespace pellora
