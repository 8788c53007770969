#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "app/composition/items/ItemSources.h"
#include "core/discovery/AccessibilityStatusScanner.h"
#include "core/items/MenuBarItemMerge.h"
#include "core/runtime/MainQueueScheduler.h"
#include "platform/log/StandardErrorSystemLog.h"
#include "tools/inspect/InspectCommand.h"
#include "tools/inspect/LayoutFileInEffect.h"

namespace pellora::inspect {
namespace {

using Json = nlohmann::ordered_json;

Json optionalText(const std::optional<std::string>& text) {
  return text ? Json(*text) : Json(nullptr);
}

// Every field under its own name, in the record's order.
Json itemJSON(const MenuBarAppItem& item) {
  return {
      {"bundleIdentifier", item.bundleIdentifier},
      {"displayName", item.displayName},
      {"customTitle", optionalText(item.customTitle)},
      {"liveStatusText", optionalText(item.liveStatusText)},
      {"itemHint", optionalText(item.itemHint)},
      {"trailingPosition", item.trailingPosition},
      {"isRunning", item.isRunning},
      {"isSystemItem", item.isSystemItem},
      {"runsOutsideApplications", item.runsOutsideApplications},
      {"placement", rawValue(item.placement)},
      {"sortOrder", item.sortOrder},
      {"appURL", item.appURL ? Json(item.appURL->string()) : Json(nullptr)},
  };
}

// An item is read in up to four steps one after another (the watcher's list, its owner's name,
// all its properties, then each on its own), each within the item time limit; a hostile item
// that keeps changing is cut off here.
constexpr int kTrayReadMilliseconds = 5 * TrayItemSource::itemCallTimeoutMilliseconds;
constexpr int kTrayPollMilliseconds = 10;

// Runs the bus traffic until the items the watcher lists are read, or the time is up.
void readTrayItems(TrayAssembly& tray) {
  tray.start();
  QElapsedTimer elapsed;
  elapsed.start();
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (!tray.source().isReading() || elapsed.hasExpired(kTrayReadMilliseconds)) {
      loop.quit();
    }
  });
  poll.start(kTrayPollMilliseconds);
  loop.exec();
}

// The menu bar extras the accessibility interface shows now, as the program's scan finds them.
MenuBarItemMerge::LiveSnapshot scanLiveStatus(ItemSources& sources, MainQueueScheduler& scheduler) {
  MenuBarItemMerge::LiveSnapshot snapshot;
  if (!AccessibilityStatusScanner::isTrusted(sources.accessibility())) {
    return snapshot;
  }
  AccessibilityStatusScanner::scanRunningStatusApps(
      sources.ownBundleIdentifier(),
      [&](const std::vector<LiveStatusItemInfo>& found) {
        for (const auto& info : found) {
          snapshot.insert_or_assign(info.bundleIdentifier, info);
        }
        scheduler.stop();
      },
      {sources.workspace(), sources.accessibility(), scheduler});
  scheduler.run();
  return snapshot;
}

int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  const bool namesLayout = arguments.size() == 2 && arguments[0] == "--layout";
  if (!arguments.empty() && !namesLayout) {
    err << "usage: pellora-inspect items [--layout FILE]\n";
    return 2;
  }
  const std::filesystem::path layoutFile =
      namesLayout ? std::filesystem::path(arguments[1]) : layoutFileInEffect(err);

  // The bus connection wants an application object; the tool may run without one.
  int argc = 1;
  char name[] = "pellora-inspect";
  char* argv[] = {name, nullptr};
  std::optional<QCoreApplication> application;
  if (!QCoreApplication::instance()) {
    application.emplace(argc, argv);
  }
  StandardErrorSystemLog log;
  // The program hosts the desktop's tray items; the tool only reads them, so the program sees no
  // other host and keeps serving the watcher.
  ItemSources sources(log, {.tray = ItemSources::Tray::reader});
  readTrayItems(*sources.tray());
  MainQueueScheduler scheduler(1);
  // First-seen applications get their placements and orders as the program would record them,
  // but the user's file is never written.
  LayoutStore store(layoutFile, scheduler, log, LayoutStore::Persistence::inMemoryOnly);
  // As the program refreshes: the list first, then the scan's live texts merged in.
  MenuBarItemMerge::mergedItems(sources.mergeSources(), store, {});
  const auto live = scanLiveStatus(sources, scheduler);

  auto list = Json::array();
  for (const auto& item : MenuBarItemMerge::mergedItems(sources.mergeSources(), store, live)) {
    list.push_back(itemJSON(item));
  }
  out << list.dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
  return 0;
}

}  // namespace

InspectCommand itemsCommand() {
  return {"items", "items [--layout FILE]",
          "The menu bar applications as Pellora lists them, in order: the menu bar agent\n"
          "      preferences, running and remembered applications and the desktop's tray items\n"
          "      (read without disturbing a running Pellora), with the layout applied in memory\n"
          "      (default FILE as for layout; never written).",
          run};
}

}  // namespace pellora::inspect
