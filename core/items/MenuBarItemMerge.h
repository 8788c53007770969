#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/discovery/ApplicationFolderPrefixes.h"
#include "core/discovery/ItemResolutionPorts.h"
#include "core/discovery/LiveStatusItemInfo.h"
#include "core/layout/LayoutStore.h"
#include "core/model/MenuBarAppItem.h"
#include "core/ports/Workspace.h"

namespace pellora {

// Turns the four sources of menu bar applications into one list with one item per bundle
// identifier: the menu bar agent preferences, the running accessory applications, the
// applications the layout remembers, and the last accessibility scan. The preferences win for
// position, hint, system flag and name; the running applications and the scan only add the
// running flag, a missing location and (the scan) live text to an item another source knows.
//
// Shared by the view model and the support tool, so both show the same list. Reads the disk and
// the workspace on the calling thread; keeps no state.
class MenuBarItemMerge {
 public:
  using LiveSnapshot = std::map<std::string, LiveStatusItemInfo>;

  // Where the sources are read. All must outlive the call.
  struct Sources {
    const Workspace& workspace;
    ItemResolutionPorts ports;
    std::filesystem::path menuBarAgentPlistURL;
    // The program's own bundle, never listed.
    std::optional<std::string> ownBundleIdentifier;
  };

  // Trailing position and order of an application only the scan knows, before the layout.
  static constexpr std::int64_t scanOnlyPosition = 5000;

  // Every source merged into one item per bundle identifier, in identifier order, before the
  // layout is applied.
  static std::vector<MenuBarAppItem> mergeSources(
      const Sources& sources, const std::map<std::string, ItemPlacement>& rememberedPlacements,
      const LiveSnapshot& liveSnapshot);

  // The merged items with the store's layout applied, in display order. Applications seen for
  // the first time are recorded in the store.
  static std::vector<MenuBarAppItem> mergedItems(const Sources& sources, LayoutStore& layoutStore,
                                                 const LiveSnapshot& liveSnapshot);

  // The item of an application that only the accessibility scan reports.
  static MenuBarAppItem scanOnlyItem(const std::string& bundleIdentifier,
                                     const LiveStatusItemInfo& info,
                                     const ApplicationFolderPrefixes& folders);
};

}  // namespace pellora
