#pragma once

#include <optional>
#include <string>

#include "platform/tray/DesktopEntry.h"

namespace pellora {

// Who a tray item belongs to, as the rest of the program sees applications.
struct TrayIdentity {
  // The desktop file id of the entry that launched the owner, else the item's id.
  std::string bundleIdentifier;
  // The entry's localized name, else the item's title, else its id.
  std::string name;
  std::optional<DesktopEntry> entry;

  bool operator==(const TrayIdentity&) const = default;
};

}  // namespace pellora
