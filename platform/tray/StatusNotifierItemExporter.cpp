/*
 * Publishes the program's own tray item on its own connection and keeps it registered with the
 * watcher. The constructor exports the object and a per-process service name, then registers at
 * once and again whenever the watcher's owner changes. Each registration answer sets the
 * registered flag, and only its changes reach onRegisteredChanged. Host presses arrive as exported
 * slots and become onActivate calls.
 */
#include "platform/tray/StatusNotifierItemExporter.h"

#include <unistd.h>

#include <QDBusMessage>

#include "platform/tray/CallWithAnswer.h"
#include "platform/tray/StatusNotifierWatcher.h"

namespace pellora {

StatusNotifierItemExporter::StatusNotifierItemExporter(QDBusConnection connection, QString id,
                                                       QString title)
    : connection_(std::move(connection)),
      id_(std::move(id)),
      title_(std::move(title)),
      serviceName_(QStringLiteral("org.kde.StatusNotifierItem-%1-1").arg(getpid())) {
  // Done before the early return, so the pixmap and tool tip types are known whatever the
  // connection's state.
  registerStatusNotifierTypes();
  if (!connection_.isConnected()) {
    return;
  }
  connection_.registerObject(QString::fromLatin1(objectPath), this,
                             QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                 QDBusConnection::ExportAllProperties);
  connection_.registerService(serviceName_);
  watcherWatcher_.setConnection(connection_);
  watcherWatcher_.setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
  watcherWatcher_.addWatchedService(QString::fromLatin1(StatusNotifierWatcher::serviceName));
  connect(&watcherWatcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
          [this](const QString&, const QString&, const QString& newOwner) {
            // Any owner change, the watcher leaving included, clears the flag first; a new owner
            // then gets a fresh registration whose answer can set it again.
            setRegistered(false);
            if (!newOwner.isEmpty()) {
              registerWithWatcher();
            }
          });
  registerWithWatcher();
}

StatusNotifierItemExporter::~StatusNotifierItemExporter() {
  if (connection_.isConnected()) {
    connection_.unregisterService(serviceName_);
    connection_.unregisterObject(QString::fromLatin1(objectPath));
  }
}

void StatusNotifierItemExporter::registerWithWatcher() {
  auto call =
      QDBusMessage::createMethodCall(QString::fromLatin1(StatusNotifierWatcher::serviceName),
                                     QString::fromLatin1(StatusNotifierWatcher::objectPath),
                                     QString::fromLatin1(StatusNotifierWatcher::serviceName),
                                     QStringLiteral("RegisterStatusNotifierItem"));
  call << serviceName_;
  // The bus library's own time limit.
  callWithAnswer(connection_, call, -1, this,
                 [this](const QDBusPendingCall& answer) { setRegistered(!answer.isError()); });
}

void StatusNotifierItemExporter::setRegistered(bool registered) {
  // Only a real change notifies: a second accepted registration while already registered calls
  // nothing.
  if (std::exchange(registered_, registered) != registered && onRegisteredChanged) {
    onRegisteredChanged();
  }
}

void StatusNotifierItemExporter::setIcon(const QImage& image) {
  // One picture replaces the whole list; NewIcon tells hosts to read IconPixmap again.
  icon_ = {StatusNotifierPixmap::fromImage(image)};
  Q_EMIT NewIcon();
}

void StatusNotifierItemExporter::setToolTip(const QString& text) {
  toolTip_ = text;
  Q_EMIT NewToolTip();
}

void StatusNotifierItemExporter::Activate(int, int) {
  if (onActivate) {
    onActivate(false);
  }
}

// A secondary activation is handled as a primary press, not as a menu request.
void StatusNotifierItemExporter::SecondaryActivate(int x, int y) {
  Activate(x, y);
}

void StatusNotifierItemExporter::ContextMenu(int, int) {
  if (onActivate) {
    onActivate(true);
  }
}

void StatusNotifierItemExporter::Scroll(int, const QString&) {}

}  // namespace pellora
