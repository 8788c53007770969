#pragma once

#include <optional>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServer>
#include <QObject>
#include <QVariantList>

namespace pellora::fuzz {

// Carries D-Bus values over a private peer-to-peer connection inside this process, so that they
// arrive as a receiver on the bus sees them: complex values as QDBusArgument read off the wire,
// exactly what the decoders get from items. Needs no session bus. Main thread only.
class DBusLoopback : public QObject {
  Q_OBJECT

 public:
  // The one loopback of the process; creates the QCoreApplication the connections need.
  static DBusLoopback& instance();

  // `arguments` as received; nothing when the sending side refuses them (values D-Bus cannot
  // carry) or the receiving side dropped the connection over them.
  std::optional<QVariantList> carry(const QVariantList& arguments);

 private Q_SLOTS:
  void receive(const QDBusMessage& message);

 private:
  DBusLoopback();
  void connectPeers();
  void disconnectPeers();

  QDBusServer server_;
  std::optional<QDBusConnection> client_;
  std::optional<QDBusConnection> receiver_;
  std::optional<QVariantList> received_;
  int connections_ = 0;
};

}  // namespace pellora::fuzz
