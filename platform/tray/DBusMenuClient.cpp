#include "platform/tray/DBusMenuClient.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QDateTime>

#include "platform/tray/CallWithAnswer.h"
#include "platform/tray/DBusMenuDecoding.h"
#include "platform/tray/TrayItemSource.h"

namespace pellora {
namespace {

const QString kMenuInterface = QStringLiteral("com.canonical.dbusmenu");
// Every level below the node asked for.
constexpr int kWholeDepth = -1;

}  // namespace

DBusMenuClient::DBusMenuClient(QDBusConnection connection, QString service, QString path,
                               QObject* parent)
    : QObject(parent),
      connection_(std::move(connection)),
      service_(std::move(service)),
      path_(std::move(path)) {
  for (const QString& name :
       {QStringLiteral("LayoutUpdated"), QStringLiteral("ItemsPropertiesUpdated")}) {
    connection_.connect(service_, path_, kMenuInterface, name, this, SLOT(layoutUpdated()));
  }
}

void DBusMenuClient::prepare(int id, LayoutHandler handler) {
  auto message = QDBusMessage::createMethodCall(service_, path_, kMenuInterface,
                                                QStringLiteral("AboutToShow"));
  message << id;
  callWithAnswer(connection_, message, TrayItemSource::itemCallTimeoutMilliseconds, this,
                 [this, id, handler = std::move(handler)](const QDBusPendingCall&) mutable {
                   // Some exporters change the menu and still answer false, others do not know the
                   // call: the layout is read in every case.
                   readLayout(id, std::move(handler));
                 });
}

void DBusMenuClient::readLayout(int id, LayoutHandler handler) {
  auto message =
      QDBusMessage::createMethodCall(service_, path_, kMenuInterface, QStringLiteral("GetLayout"));
  message << id << kWholeDepth << QStringList();
  const std::uint64_t number = ++readsMade_;
  callWithAnswer(connection_, message, TrayItemSource::itemCallTimeoutMilliseconds, this,
                 [this, number, handler = std::move(handler)](const QDBusPendingCall& answer) {
                   const QDBusMessage reply = answer.reply();
                   const QVariantList arguments = reply.arguments();
                   if (reply.type() != QDBusMessage::ReplyMessage || arguments.size() != 2) {
                     handler(std::nullopt);
                     return;
                   }
                   if (number < newestAnswered_) {
                     handler(std::nullopt);
                     return;
                   }
                   newestAnswered_ = number;
                   handler(DBusMenuDecoding::layout(arguments.at(1)));
                 });
}

void DBusMenuClient::clicked(int id) {
  auto message =
      QDBusMessage::createMethodCall(service_, path_, kMenuInterface, QStringLiteral("Event"));
  // The data must be a valid variant; an empty text is what exporters expect.
  message << id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(QString()))
          << static_cast<uint>(QDateTime::currentSecsSinceEpoch());
  // A stale id only earns an error, which is of no use here.
  connection_.send(message);
}

void DBusMenuClient::layoutUpdated() {
  if (layoutChanged_) {
    layoutChanged_();
  }
}

}  // namespace pellora
