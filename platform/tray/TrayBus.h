#pragma once

#include <QDBusConnection>
#include <QString>

namespace pellora {

// A bus that hosts the tray: the toolkit's connection to it, and its address for the connection
// on which the items' signals are heard (`ItemSignalListener`).
struct TrayBus {
  QDBusConnection connection = QDBusConnection::sessionBus();
  // Empty for the session bus.
  QString address;

  // A connection named `name` to the bus at `address`.
  static TrayBus at(const QString& address, const QString& name) {
    return {QDBusConnection::connectToBus(address, name), address};
  }
};

}  // namespace pellora
