#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/discovery/DiscoveredPlistEntry.h"
#include "core/discovery/PlistValue.h"

namespace pellora {

// Reads the menu bar agent's table of preferred item positions: the widest list of
// applications that own, or once owned, a menu bar item. Stateless; safe from any thread.
class MenuBarAgentPlistReader {
 public:
  // ~/Library/Preferences/com.apple.MenuBarAgent.plist, computed once.
  static const std::filesystem::path& defaultPlistURL();
  static const std::set<std::string>& knownSystemOwners();
  static bool isSystemBundle(std::string_view bundleIdentifier);

  // Every failure (missing, unreadable or malformed file, wrong types) gives an empty list.
  static std::vector<DiscoveredPlistEntry> read(
      const std::filesystem::path& file = defaultPlistURL());
  // The entries of "TrailingItemPreferredPositions", merged per application, in menu bar order.
  static std::vector<DiscoveredPlistEntry> parse(const PlistDictionary& trailingPositions);
  static std::optional<std::string> sanitizeHint(const std::optional<std::string>& hint);
};

}  // namespace pellora
