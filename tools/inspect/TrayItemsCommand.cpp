#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <ostream>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>

#include "platform/session/DBusSessionInstance.h"
#include "platform/tray/DesktopEntryIndex.h"
#include "platform/tray/StatusNotifierWatcher.h"
#include "platform/tray/TrayIdentities.h"
#include "platform/tray/TrayItemSource.h"
#include "tools/inspect/InspectCommand.h"

namespace pellora::inspect {
namespace {

using Json = nlohmann::ordered_json;

const QString kWatcherService = QString::fromLatin1(StatusNotifierWatcher::serviceName);
// However the items behave, the tool ends within this.
constexpr qint64 kReadingLimitMilliseconds = 10000;

// The process of the running Pellora, which holds the session's name.
std::optional<std::int32_t> pelloraProcess(const QDBusConnection& bus) {
  const auto owner =
      bus.interface()->servicePid(QString::fromLatin1(DBusSessionInstance::kServiceName));
  return owner.isValid() ? std::optional(static_cast<std::int32_t>(owner.value())) : std::nullopt;
}

// The items on the session bus (`bus`) as Pellora lists them: read the same way, once every first
// read has answered or timed out. Items Pellora would ask again later are not listed yet, as
// Pellora does not; nor is Pellora's own status item.
std::vector<TrayItem> listedItems(const QDBusConnection& bus, std::ostream& err) {
  TrayItemSource source(TrayBus{bus}, TrayItemSource::Role::reader);
  if (const auto pellora = pelloraProcess(bus)) {
    source.setOwnProcessIdentifier(*pellora);
  }
  source.start();
  QElapsedTimer elapsed;
  elapsed.start();
  while (source.isReading() && elapsed.elapsed() < kReadingLimitMilliseconds) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  if (source.watcherNameSquatted()) {
    err << "A program holds " << StatusNotifierWatcher::serviceName
        << " without serving it: no tray shows the items\n";
  }
  const auto items = source.snapshot();
  return {items->begin(), items->end()};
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
  } else {
    TrayIdentities identities(
        std::make_shared<DesktopEntryIndex>(DesktopEntryIndex::defaultDataFolders(),
                                            DesktopEntryIndex::defaultLanguages()),
        ProcessTable());
    const std::vector<TrayItem> read = listedItems(bus, err);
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
