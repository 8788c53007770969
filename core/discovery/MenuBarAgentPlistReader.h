#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/PlistValue.h"
#include "core/discovery/AppMetadataCache.h"
#include "core/discovery/ApplicationFolderPrefixes.h"
#include "core/discovery/DiscoveredPlistEntry.h"
#include "core/discovery/ItemResolutionPorts.h"
#include "core/model/MenuBarAppItem.h"
#include "core/ports/RunningApplication.h"

namespace pellora {

// Reads the menu bar agent's table of preferred item positions: the widest list of
// applications that own, or once owned, a menu bar item; and turns those entries, remembered
// identifiers and running accessory applications into items. Safe from any thread; the only
// state is the process-wide metadata cache.
class MenuBarAgentPlistReader {
 public:
  using RunningApplications = std::vector<std::shared_ptr<RunningApplication>>;
  // Bundle identifier -> location of the preferred installed copy, or nothing.
  using ApplicationURLLookup =
      std::function<std::optional<std::filesystem::path>(const std::string& bundleIdentifier)>;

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

  // The process-wide cache of resolved locations and names.
  static AppMetadataCache& metadataCache();

  // Items for the preferences' entries, in their order; entries of applications that neither
  // run nor are installed are left out.
  static std::vector<MenuBarAppItem> resolveInstalledItems(
      const std::vector<DiscoveredPlistEntry>& entries,
      const std::optional<std::string>& excludingOwnBundle, const RunningApplications& runningApps,
      const ApplicationURLLookup& urlLookup, const ItemResolutionPorts& ports);
  // Items for identifiers the layout remembers, in their order; system bundles are left out.
  static std::vector<MenuBarAppItem> resolveRememberedItems(
      const std::vector<std::string>& bundleIDs,
      const std::optional<std::string>& excludingOwnBundle, const RunningApplications& runningApps,
      const ApplicationURLLookup& urlLookup, const ItemResolutionPorts& ports);
  // Identifiers the caller already holds an item with a location for, resolved against the same
  // list of running applications.
  using KnownIdentifiers = std::function<bool(const std::string& bundleIdentifier)>;
  // Items for running applications that look like stand-alone menu bar applications, leaving out
  // identifiers `isKnown` accepts: their items already say whether they run (an application that
  // has quit does not run again), so an item here could only repeat it, after a look at the disk
  // for a name the caller throws away.
  static std::vector<MenuBarAppItem> discoverRunningAccessoryApps(
      const std::optional<std::string>& excludingOwnBundle, const RunningApplications& runningApps,
      const ItemResolutionPorts& ports, const KnownIdentifiers& isKnown = {});

  static bool isStandaloneMenuBarAccessoryApp(std::string_view bundleIdentifier,
                                              const std::optional<std::filesystem::path>& bundleURL,
                                              ActivationPolicy activationPolicy);
  static std::string resolveDisplayName(std::string_view bundleID,
                                        const RunningApplication* runningApp,
                                        const std::optional<std::filesystem::path>& appURL,
                                        const std::optional<std::string>& itemHint,
                                        const BundleInfoReader& bundles);
  static bool isOutsideSystemApplications(const std::optional<std::filesystem::path>& bundleURL,
                                          bool isSystem, const ApplicationFolderPrefixes& folders);
};

}  // namespace pellora
