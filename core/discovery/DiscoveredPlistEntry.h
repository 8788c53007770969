#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pellora {

// One application named in the menu bar agent preferences.
struct DiscoveredPlistEntry {
  std::string bundleIdentifier;
  std::int64_t trailingPosition = 9999;
  std::optional<std::string> itemHint;
  bool isSystemItem = false;

  bool operator==(const DiscoveredPlistEntry&) const = default;
};

}  // namespace pellora
