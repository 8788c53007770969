/*
 * Builds the platform workspace and accessibility service and, unless the tray is off, a
 * TrayAssembly layered over them. `workspace()` and `accessibility()` then answer with the tray's
 * versions whenever it exists.
 */
#include "app/composition/items/ItemSources.h"

#include "core/discovery/MenuBarAgentPlistReader.h"
#include "core/visibility/TopBarVisibilityEngine.h"

namespace pellora {

ItemSources::ItemSources(SystemLog& log, Options options)
    : platformWorkspace_(bundles_, log), platformAccessibility_(log) {
  // `Tray::none` stops here, leaving `tray_` null, so the getters fall back to the platform's own
  // services.
  if (options.tray == Tray::none) {
    return;
  }
  // An empty bus or entry index falls back to the defaults; only `Tray::host` registers as host,
  // and the rest become readers.
  tray_ = std::make_unique<TrayAssembly>(
      platformWorkspace_, platformAccessibility_, options.trayMenus,
      options.bus.value_or(TrayBus{}),
      options.desktopEntries ? options.desktopEntries : TrayAssembly::defaultEntries(),
      options.tray == Tray::host ? TrayItemSource::Role::host : TrayItemSource::Role::reader);
  tray_->setLog(log);
}

ItemSources::~ItemSources() = default;

Workspace& ItemSources::workspace() {
  return tray_ ? tray_->workspace() : platformWorkspace_;
}

AccessibilityService& ItemSources::accessibility() {
  return tray_ ? tray_->accessibility() : platformAccessibility_;
}

std::string ItemSources::ownBundleIdentifier() const {
  // The tray adds other processes only; the program's own bundle is the platform's to tell.
  return TopBarVisibilityEngine::defaultOwnBundleIdentifier(platformWorkspace_);
}

MenuBarItemMerge::Sources ItemSources::mergeSources() {
  return {workspace(),
          {bundles_, folders_},
          MenuBarAgentPlistReader::defaultPlistURL(),
          ownBundleIdentifier()};
}

}  // namespace pellora
