#include <nlohmann/json.hpp>
#include <ostream>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

#include "platform/tray/DesktopEntryIndex.h"
#include "platform/tray/StatusNotifierWatcher.h"
#include "platform/tray/TrayIdentities.h"
#include "platform/tray/TrayItemSource.h"
#include "platform/tray/TrayPropertyDecoding.h"
#include "tools/inspect/InspectCommand.h"

namespace pellora::inspect {
namespace {

using Json = nlohmann::ordered_json;

const QString kWatcherService = QString::fromLatin1(StatusNotifierWatcher::serviceName);
const QString kWatcherPath = QString::fromLatin1(StatusNotifierWatcher::objectPath);
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// One blocking call with the item time limit: the tool has nothing else to do meanwhile.
QDBusMessage call(const QDBusConnection& bus, const QString& service, const QString& path,
                  const QString& interface, const QString& method, const QVariantList& arguments) {
  auto message = QDBusMessage::createMethodCall(service, path, interface, method);
  message.setArguments(arguments);
  return bus.call(message, QDBus::Block, TrayItemSource::itemCallTimeoutMilliseconds);
}

std::optional<QStringList> watcherEntries(const QDBusConnection& bus, std::ostream& err) {
  const QDBusMessage reply =
      call(bus, kWatcherService, kWatcherPath, kPropertiesInterface, QStringLiteral("Get"),
           {kWatcherService, QStringLiteral("RegisteredStatusNotifierItems")});
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
    err << "The tray watcher on the session bus does not answer: "
        << reply.errorMessage().toStdString() << "\n";
    return std::nullopt;
  }
  return reply.arguments().front().value<QDBusVariant>().variant().toStringList();
}

// The item behind one entry of the watcher's list; nothing when its connection is gone.
std::optional<TrayItem> readItem(const QDBusConnection& bus, const QString& entry) {
  auto address = TrayItemAddress::fromWatcherEntry(entry);
  if (!address) {
    return std::nullopt;
  }
  const QDBusReply<QString> owner = bus.interface()->serviceOwner(address->service);
  const QDBusReply<uint> pid = bus.interface()->servicePid(address->service);
  if (!owner.isValid() || !pid.isValid()) {
    return std::nullopt;
  }
  TrayItem item{entry, {owner.value(), address->path}, static_cast<std::int32_t>(pid.value()), {}};
  const QDBusMessage all =
      call(bus, item.address.service, item.address.path, kPropertiesInterface,
           QStringLiteral("GetAll"), {QStringLiteral("org.kde.StatusNotifierItem")});
  if (all.type() == QDBusMessage::ReplyMessage && !all.arguments().isEmpty()) {
    item.properties =
        TrayPropertyDecoding::decode(qdbus_cast<QVariantMap>(all.arguments().front()));
  }
  return item;
}

Json itemJSON(const TrayItem& item, const TrayIdentity& identity) {
  return {
      {"service", item.address.service.toStdString()},
      {"objectPath", item.address.path.toStdString()},
      {"id", item.properties.id.toStdString()},
      {"title", item.properties.title.toStdString()},
      {"status", item.properties.status.toStdString()},
      {"ownerPid", item.ownerProcessIdentifier},
      {"desktopEntry", identity.entry ? Json(identity.entry->file.string()) : Json(nullptr)},
      {"bundleIdentifier", identity.bundleIdentifier},
  };
}

int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  if (!arguments.empty()) {
    err << "usage: pellora-inspect tray-items\n";
    return 2;
  }
  // The bus connection wants an application object; the tool may run without one.
  int argc = 1;
  char name[] = "pellora-inspect";
  char* argv[] = {name, nullptr};
  std::optional<QCoreApplication> application;
  if (!QCoreApplication::instance()) {
    application.emplace(argc, argv);
  }
  const QDBusConnection bus = QDBusConnection::sessionBus();
  Json items = Json::array();
  if (!bus.isConnected()) {
    err << "No session bus: " << bus.lastError().message().toStdString() << "\n";
  } else if (!bus.interface()->isServiceRegistered(kWatcherService).value()) {
    err << "No tray watcher on the session bus (" << StatusNotifierWatcher::serviceName << ")\n";
  } else if (const auto entries = watcherEntries(bus, err)) {
    TrayIdentities identities(
        std::make_shared<DesktopEntryIndex>(DesktopEntryIndex::defaultDataFolders(),
                                            DesktopEntryIndex::defaultLanguages()),
        ProcessTable());
    std::vector<TrayItem> read;
    for (const QString& entry : *entries) {
      if (auto item = readItem(bus, entry)) {
        read.push_back(std::move(*item));
      }
    }
    const auto identified = identities.identify(read);
    for (std::size_t index = 0; index < read.size(); ++index) {
      items.push_back(itemJSON(read[index], identified[index]));
    }
  }
  out << items.dump(2) << "\n";
  return 0;
}

}  // namespace

InspectCommand trayItemsCommand() {
  return {"tray-items", "tray-items",
          "the desktop's tray items on the session bus, as Pellora sees them, as a JSON array",
          run};
}

}  // namespace pellora::inspect
