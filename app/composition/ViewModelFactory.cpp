/*
 * Builds one ControlCenterViewModel over the platform ports. On each call it creates a new
 * visibility engine for this program's bundle and a new layout store on the given file; the other
 * services are passed through from the ports.
 */
#include "app/composition/ViewModelFactory.h"

#include "core/l10n/PreferredLanguages.h"
#include "core/layout/LayoutStore.h"
#include "core/visibility/TopBarVisibilityEngine.h"

namespace pellora {

std::unique_ptr<ControlCenterViewModel> ViewModelFactory::make(
    const std::filesystem::path& layoutFile) const {
  PlatformPorts& p = ports_;
  const MenuBarItemMerge::Sources sources = p.sources().mergeSources();
  // Dereferenced without a check, so the merge sources must carry the own bundle identifier. The
  // same string goes to both the engine and the view model.
  const std::string ownBundleID = *sources.ownBundleIdentifier;
  // The workspace reaches the engine twice: once inside its bundle URL provider and once among its
  // ports.
  auto engine = std::make_unique<TopBarVisibilityEngine>(
      ownBundleID, TopBarVisibilityEngine::defaultBundleURLProvider(p.workspace()),
      TopBarVisibilityEngine::Ports{p.visibility(), p.workspace(), p.installFolders(),
                                    p.lifecycle(), terminationSignals_, p.log()});
  return std::make_unique<ControlCenterViewModel>(ControlCenterViewModel::Services{
      .scheduler = p.scheduler(),
      .workspace = p.workspace(),
      .accessibility = p.accessibility(),
      .bundles = p.bundles(),
      .applicationFolders = p.folders(),
      .iconSource = p.iconSource(),
      .windows = p.windows(),
      .mouse = p.mouse(),
      .screens = p.screens(),
      .http = p.http(),
      .files = p.files(),
      .tools = p.tools(),
      .currentApplication = p.currentApplication(),
      .layoutStore = std::make_unique<LayoutStore>(layoutFile, p.scheduler(), p.log()),
      .visibilityEngine = std::move(engine),
      .ownBundleIdentifier = ownBundleID,
      .menuBarAgentPlistURL = sources.menuBarAgentPlistURL,
      .preferredLanguages = [] { return PreferredLanguages::fromEnvironment(); },
      .trayHosts = p.trayHosts(),
      .startAtLogin = p.startAtLogin()});
}

}  // namespace pellora
