#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/base/Rect.h"
#include "core/model/MenuBarItemStatus.h"

namespace pellora {

// One running application's menu bar extras as the accessibility interface shows them.
struct LiveStatusItemInfo {
  std::string bundleIdentifier;
  std::int32_t pid = 0;
  // The application's localized name, or the last dot-separated part of its identifier.
  std::string displayName;
  // The first short text found on its extras.
  std::optional<std::string> liveStatusText;
  // The first frame found among its extras (accessibility coordinates, top-left origin).
  std::optional<Rect> frame;
  std::optional<std::filesystem::path> appURL;
  // Whether one of its extras takes the wheel (lists `AccessibilityService::kScrollAction`).
  bool takesWheel = false;
  // Asking for attention when any of its extras does; idle only when all are.
  MenuBarItemStatus status = MenuBarItemStatus::active;
  // The first tooltip text found on its extras.
  std::optional<std::string> toolTip;

  bool operator==(const LiveStatusItemInfo&) const = default;
};

}  // namespace pellora
