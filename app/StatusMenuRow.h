#pragma once

#include <string>

namespace pellora {

// The commands of the status item's menu.
enum class StatusMenuAction {
  menuOpenPanel,
  menuEditControls,
  menuAppearanceSettings,
  menuToggleTopBarHiding,
  menuRefresh,
  menuCheckForUpdates,
  menuCheckAX,
  menuQuit,
};

// One row of the status item's menu: a separator, or a command with its title and the key that
// chooses it together with the menu's default modifier (empty for none).
struct StatusMenuRow {
  bool isSeparator = false;
  std::string title;
  StatusMenuAction action = StatusMenuAction::menuOpenPanel;
  std::string keyEquivalent;

  bool operator==(const StatusMenuRow&) const = default;
};

}  // namespace pellora
