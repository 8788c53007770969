#include <nlohmann/json.hpp>
#include <ostream>

#include "core/discovery/MenuBarAgentPlistReader.h"
#include "core/items/MenuBarItemMerge.h"
#include "core/runtime/MainQueueScheduler.h"
#include "core/visibility/TopBarVisibilityEngine.h"
#include "platform/log/StandardErrorSystemLog.h"
#include "platform/workspace/FixedApplicationFolders.h"
#include "platform/workspace/LinuxWorkspace.h"
#include "platform/workspace/PlistBundleInfoReader.h"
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

int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  const bool namesLayout = arguments.size() == 2 && arguments[0] == "--layout";
  if (!arguments.empty() && !namesLayout) {
    err << "usage: pellora-inspect items [--layout FILE]\n";
    return 2;
  }
  const std::filesystem::path layoutFile =
      namesLayout ? std::filesystem::path(arguments[1]) : layoutFileInEffect(err);

  PlistBundleInfoReader bundles;
  StandardErrorSystemLog log;
  LinuxWorkspace workspace(bundles, log);
  FixedApplicationFolders folders;
  MainQueueScheduler scheduler(1);
  // First-seen applications get their placements and orders as the program would record them,
  // but the user's file is never written.
  LayoutStore store(layoutFile, scheduler, log, LayoutStore::Persistence::inMemoryOnly);
  const MenuBarItemMerge::Sources sources{
      workspace,
      {bundles, folders},
      MenuBarAgentPlistReader::defaultPlistURL(),
      TopBarVisibilityEngine::defaultOwnBundleIdentifier(workspace)};

  auto list = Json::array();
  for (const auto& item : MenuBarItemMerge::mergedItems(sources, store, {})) {
    list.push_back(itemJSON(item));
  }
  out << list.dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
  return 0;
}

}  // namespace

InspectCommand itemsCommand() {
  return {"items", "items [--layout FILE]",
          "The menu bar applications as Pellora lists them, in order: the menu bar agent\n"
          "      preferences, running and remembered applications, with the layout applied in\n"
          "      memory (default FILE as for layout; never written).",
          run};
}

}  // namespace pellora::inspect
