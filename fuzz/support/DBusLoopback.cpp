/*
 * Relays values through a private D-Bus peer pair inside this process. instance builds the
 * process's QCoreApplication before the loopback. The loopback's constructor opens a server on a
 * Unix socket in the temp folder and connects a client. The server's newConnection handler keeps
 * the accepted peer as the receiver and subscribes receive to the Carry signal. carry sends its
 * arguments as that signal from the client and pumps events until receive fills received_; when
 * nothing arrives, both peers are dropped and a fresh pair is connected for the next call.
 */
#include "fuzz/support/DBusLoopback.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>

#include "fuzz/support/FuzzCheck.h"

namespace pellora::fuzz {
namespace {

const QString kPath = QStringLiteral("/org/pellora/Fuzz");
const QString kInterface = QStringLiteral("org.pellora.Fuzz");
const QString kMember = QStringLiteral("Carry");
// Delivery inside one process takes microseconds; this only ends a wait for a message the
// receiving side will never see.
constexpr int kDeliveryTimeoutMilliseconds = 5000;

QCoreApplication& application() {
  // Static because QCoreApplication keeps argc and argv by reference for its whole life.
  static int argc = 1;
  static char name[] = "pellora-fuzz";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

}  // namespace

DBusLoopback& DBusLoopback::instance() {
  application();
  static DBusLoopback loopback;
  return loopback;
}

DBusLoopback::DBusLoopback() : server_(QStringLiteral("unix:tmpdir=") + QDir::tempPath()) {
  PELLORA_FUZZ_CHECK(server_.isConnected());
  server_.setAnonymousAuthenticationAllowed(true);
  connect(&server_, &QDBusServer::newConnection, this, [this](const QDBusConnection& peer) {
    receiver_ = peer;
    PELLORA_FUZZ_CHECK(receiver_->connect(QString(), kPath, kInterface, kMember, this,
                                          SLOT(receive(QDBusMessage))));
  });
  connectPeers();
}

void DBusLoopback::connectPeers() {
  // Each client gets a new name: pellora-fuzz-1, then pellora-fuzz-2 after a reconnect.
  const QString name = QStringLiteral("pellora-fuzz-%1").arg(++connections_);
  client_ = QDBusConnection::connectToPeer(server_.address(), name);
  PELLORA_FUZZ_CHECK(client_->isConnected());
  const QDeadlineTimer deadline(kDeliveryTimeoutMilliseconds);
  // Blocks until the server's newConnection handler has set receiver_, or five seconds pass.
  while (!receiver_ && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  PELLORA_FUZZ_CHECK(receiver_.has_value());
}

void DBusLoopback::disconnectPeers() {
  const QString receiverName = receiver_->name();
  const QString clientName = client_->name();
  receiver_.reset();
  client_.reset();
  QDBusConnection::disconnectFromPeer(receiverName);
  QDBusConnection::disconnectFromPeer(clientName);
}

void DBusLoopback::receive(const QDBusMessage& message) {
  received_ = message.arguments();
}

std::optional<QVariantList> DBusLoopback::carry(const QVariantList& arguments) {
  auto message = QDBusMessage::createSignal(kPath, kInterface, kMember);
  message.setArguments(arguments);
  // Cleared first, so a list left from an earlier carry cannot pass for this one's delivery.
  received_.reset();
  if (!client_->send(message)) {
    return std::nullopt;
  }
  const QDeadlineTimer deadline(kDeliveryTimeoutMilliseconds);
  while (!received_ && receiver_->isConnected() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  if (!received_) {
    // The receiving library refused the message and closed the connection: start again.
    disconnectPeers();
    connectPeers();
    return std::nullopt;
  }
  return std::exchange(received_, std::nullopt);
}

}  // namespace pellora::fuzz
