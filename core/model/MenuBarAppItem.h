#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/model/ItemPlacement.h"
#include "core/model/MenuBarItemStatus.h"

namespace pellora {

// One application that owns an item in the menu bar. Identity is the bundle identifier.
struct MenuBarAppItem {
  std::string bundleIdentifier;
  std::string displayName;
  std::optional<std::string> customTitle;
  std::optional<std::string> liveStatusText;
  std::optional<std::string> itemHint;
  std::int64_t trailingPosition = 9999;
  bool isRunning = false;
  bool isSystemItem = false;
  bool runsOutsideApplications = false;
  // Nothing installed backs its identity (a running program without an application to name it):
  // it is placed by default but remembered only once the user places or renames it, so that
  // identities that come and go leave nothing behind.
  bool isTransient = false;
  // Its status item takes the wheel (and a middle press), as a tray item does; the wheel over
  // its tile goes to it rather than scrolling the panel.
  bool takesWheel = false;
  // What its status item says about itself, and the text it gives for its tooltip.
  MenuBarItemStatus status = MenuBarItemStatus::active;
  std::optional<std::string> toolTip;
  ItemPlacement placement = ItemPlacement::circleButton;
  std::int64_t sortOrder = 0;
  std::optional<std::filesystem::path> appURL;

  const std::string& id() const { return bundleIdentifier; }
  // The user's title when it has any visible text, else the discovered name (untrimmed).
  std::string effectiveTitle() const;
  // The live text read from the menu bar, trimmed; nothing when blank.
  std::optional<std::string> cleanLiveStatus() const;
  // Not running, or running with an idle status item: listed with the inactive applications.
  bool isInactive() const { return !isRunning || status == MenuBarItemStatus::passive; }

  bool operator==(const MenuBarAppItem&) const = default;
};

}  // namespace pellora
