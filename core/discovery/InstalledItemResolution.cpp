// Item resolution: the members of MenuBarAgentPlistReader that turn preference entries,
// remembered identifiers and running accessory applications into items.

#include <array>
#include <unordered_map>
#include <unordered_set>

#include "core/base/UnicodeText.h"
#include "core/discovery/ApplicationFolderPrefixes.h"
#include "core/discovery/BundleIdentifiers.h"
#include "core/discovery/MenuBarAgentPlistReader.h"
#include "core/runtime/FilePaths.h"

namespace pellora {
namespace {

constexpr std::int64_t kRememberedPosition = 4800;
constexpr std::int64_t kAccessoryPosition = 4500;

constexpr std::array<std::string_view, 2> kExcludedPathParts = {"/library/caches/",
                                                                "/.codex/computer-use/"};
constexpr std::array<std::string_view, 8> kHelperIdentifierParts = {
    ".helper",    "updater",     "vpn.service", "vpn.notification",
    "cuaservice", "cefviewwing", "crashpad",    "xpc"};
constexpr std::array<std::string_view, 3> kSystemLocationPrefixes = {"/System/", "/usr/",
                                                                     "/Library/Apple/"};

using RunningIndex = std::unordered_map<std::string, const RunningApplication*>;

// The first instance of each identifier wins; terminated instances do not count as running.
RunningIndex indexRunningApplications(
    const MenuBarAgentPlistReader::RunningApplications& runningApps) {
  RunningIndex index;
  for (const auto& application : runningApps) {
    if (!application || application->isTerminated()) {
      continue;
    }
    if (auto bundleID = application->bundleIdentifier()) {
      index.try_emplace(std::move(*bundleID), application.get());
    }
  }
  return index;
}

const RunningApplication* runningInstance(const RunningIndex& index, const std::string& bundleID) {
  const auto found = index.find(bundleID);
  return found == index.end() ? nullptr : found->second;
}

bool isOwnBundle(const std::string& bundleID, const std::optional<std::string>& ownBundle) {
  return ownBundle && bundleID == *ownBundle;
}

// Location, name and outside flag of one identifier; nothing when it neither runs nor has a
// location.
struct Resolution {
  std::optional<std::filesystem::path> location;
  std::string displayName;
  bool outsideApps = false;
};

std::optional<Resolution> resolveLocationAndName(
    const std::string& bundleID, const RunningApplication* running,
    const std::optional<std::string>& hint, bool isSystem,
    const MenuBarAgentPlistReader::ApplicationURLLookup& urlLookup,
    const ItemResolutionPorts& ports, const ApplicationFolderPrefixes& folders) {
  AppMetadataCache& cache = MenuBarAgentPlistReader::metadataCache();
  const std::optional<CachedAppMetadata> cached = cache.lookup(bundleID);

  std::optional<std::filesystem::path> location = running ? running->bundleURL() : std::nullopt;
  if (!location) {
    if (cached) {
      location = cached->url;
    } else if (urlLookup) {
      location = urlLookup(bundleID);
    }
  }
  if (!running && !location) {
    return std::nullopt;
  }

  // Equal texts are the common case and spare comparing the paths component by component.
  if (cached && location &&
      (cached->url.native() == location->native() || cached->url == *location)) {
    std::optional<std::string> runningName =
        running ? UnicodeText::trimmedNonEmpty(running->localizedName()) : std::nullopt;
    return Resolution{location, runningName.value_or(cached->displayName), cached->outsideApps};
  }
  Resolution resolved{
      location,
      MenuBarAgentPlistReader::resolveDisplayName(bundleID, running, location, hint, ports.bundles),
      MenuBarAgentPlistReader::isOutsideSystemApplications(location, isSystem, folders)};
  if (location) {
    cache.store(bundleID, {*location, resolved.displayName, resolved.outsideApps});
  }
  return resolved;
}

bool containsAny(std::string_view text, const auto& parts) {
  for (std::string_view part : parts) {
    if (text.find(part) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

}  // namespace

AppMetadataCache& MenuBarAgentPlistReader::metadataCache() {
  static AppMetadataCache cache;
  return cache;
}

std::vector<MenuBarAppItem> MenuBarAgentPlistReader::resolveInstalledItems(
    const std::vector<DiscoveredPlistEntry>& entries,
    const std::optional<std::string>& excludingOwnBundle, const RunningApplications& runningApps,
    const ApplicationURLLookup& urlLookup, const ItemResolutionPorts& ports) {
  const RunningIndex index = indexRunningApplications(runningApps);
  const ApplicationFolderPrefixes folders(ports.applicationFolders);
  std::vector<MenuBarAppItem> items;
  for (const auto& entry : entries) {
    if (isOwnBundle(entry.bundleIdentifier, excludingOwnBundle)) {
      continue;
    }
    const RunningApplication* running = runningInstance(index, entry.bundleIdentifier);
    auto resolved = resolveLocationAndName(entry.bundleIdentifier, running, entry.itemHint,
                                           entry.isSystemItem, urlLookup, ports, folders);
    if (!resolved) {
      continue;
    }
    MenuBarAppItem item;
    item.bundleIdentifier = entry.bundleIdentifier;
    item.displayName = std::move(resolved->displayName);
    item.itemHint = entry.itemHint;
    item.trailingPosition = entry.trailingPosition;
    item.isRunning = running != nullptr;
    item.isSystemItem = entry.isSystemItem;
    item.runsOutsideApplications = resolved->outsideApps;
    item.placement = entry.isSystemItem ? ItemPlacement::pinnedTopBar : ItemPlacement::circleButton;
    item.sortOrder = entry.trailingPosition;
    item.appURL = std::move(resolved->location);
    items.push_back(std::move(item));
  }
  return items;
}

std::vector<MenuBarAppItem> MenuBarAgentPlistReader::resolveRememberedItems(
    const std::vector<std::string>& bundleIDs, const std::optional<std::string>& excludingOwnBundle,
    const RunningApplications& runningApps, const ApplicationURLLookup& urlLookup,
    const ItemResolutionPorts& ports) {
  const RunningIndex index = indexRunningApplications(runningApps);
  const ApplicationFolderPrefixes folders(ports.applicationFolders);
  std::vector<MenuBarAppItem> items;
  for (const auto& bundleID : bundleIDs) {
    if (isOwnBundle(bundleID, excludingOwnBundle) || isSystemBundle(bundleID)) {
      continue;
    }
    const RunningApplication* running = runningInstance(index, bundleID);
    auto resolved =
        resolveLocationAndName(bundleID, running, std::nullopt, false, urlLookup, ports, folders);
    if (!resolved) {
      continue;
    }
    MenuBarAppItem item;
    item.bundleIdentifier = bundleID;
    item.displayName = std::move(resolved->displayName);
    item.trailingPosition = kRememberedPosition;
    item.isRunning = running != nullptr;
    item.runsOutsideApplications = resolved->outsideApps;
    item.placement = ItemPlacement::circleButton;
    item.sortOrder = kRememberedPosition;
    item.appURL = std::move(resolved->location);
    items.push_back(std::move(item));
  }
  return items;
}

std::vector<MenuBarAppItem> MenuBarAgentPlistReader::discoverRunningAccessoryApps(
    const std::optional<std::string>& excludingOwnBundle, const RunningApplications& runningApps,
    const ItemResolutionPorts& ports, const KnownIdentifiers& isKnown) {
  std::unordered_set<std::string> seen;
  const ApplicationFolderPrefixes folders(ports.applicationFolders);
  std::vector<MenuBarAppItem> items;
  for (const auto& application : runningApps) {
    if (!application || application->isTerminated()) {
      continue;
    }
    auto bundleID = application->bundleIdentifier();
    if (!bundleID || isOwnBundle(*bundleID, excludingOwnBundle) || !seen.insert(*bundleID).second) {
      continue;
    }
    auto bundleURL = application->bundleURL();
    if (!isStandaloneMenuBarAccessoryApp(*bundleID, bundleURL, application->activationPolicy())) {
      continue;
    }
    MenuBarAppItem item;
    item.isRunning = true;
    if (!isKnown || !isKnown(*bundleID)) {
      item.displayName =
          resolveDisplayName(*bundleID, application.get(), bundleURL, std::nullopt, ports.bundles);
      item.trailingPosition = kAccessoryPosition;
      item.runsOutsideApplications = isOutsideSystemApplications(bundleURL, false, folders);
      item.placement = ItemPlacement::circleButton;
      item.sortOrder = kAccessoryPosition;
    }
    item.bundleIdentifier = std::move(*bundleID);
    item.appURL = std::move(bundleURL);
    items.push_back(std::move(item));
  }
  return items;
}

bool MenuBarAgentPlistReader::isStandaloneMenuBarAccessoryApp(
    std::string_view bundleIdentifier, const std::optional<std::filesystem::path>& bundleURL,
    ActivationPolicy activationPolicy) {
  if (activationPolicy != ActivationPolicy::accessory || isSystemBundle(bundleIdentifier) ||
      !bundleURL) {
    return false;
  }
  if (UnicodeText::lowercased(FilePaths::pathExtension(*bundleURL)) != "app") {
    return false;
  }
  const std::string path = UnicodeText::lowercased(FilePaths::standardizedPath(*bundleURL));
  const std::string identifier = UnicodeText::lowercased(bundleIdentifier);
  if (containsAny(path, kExcludedPathParts) || path.starts_with("/opt/") ||
      path.starts_with("/library/privilegedhelpertools/")) {
    return false;
  }
  // A bundle nested in another application counts only as that application's login item.
  constexpr std::string_view kNestedMarker = ".app/contents/";
  if (const auto nested = path.find(kNestedMarker); nested != std::string::npos) {
    if (!std::string_view(path)
             .substr(nested + kNestedMarker.size())
             .starts_with("library/loginitems/")) {
      return false;
    }
  }
  return !containsAny(identifier, kHelperIdentifierParts);
}

std::string MenuBarAgentPlistReader::resolveDisplayName(
    std::string_view bundleID, const RunningApplication* runningApp,
    const std::optional<std::filesystem::path>& appURL, const std::optional<std::string>& itemHint,
    const BundleInfoReader& bundles) {
  if (runningApp) {
    if (auto name = UnicodeText::trimmedNonEmpty(runningApp->localizedName())) {
      return *name;
    }
  }
  if (appURL) {
    if (const auto info = bundles.infoDictionary(*appURL)) {
      for (const char* key : {"CFBundleDisplayName", "CFBundleName"}) {
        if (auto name = info->text(key); name && !name->empty()) {
          return *name;
        }
      }
    }
    if (auto name = FilePaths::lastPathComponentWithoutExtension(*appURL); !name.empty()) {
      return name;
    }
  }
  if (itemHint && !itemHint->empty()) {
    return *itemHint;
  }
  return BundleIdentifiers::lastComponent(bundleID);
}

bool MenuBarAgentPlistReader::isOutsideSystemApplications(
    const std::optional<std::filesystem::path>& bundleURL, bool isSystem,
    const ApplicationFolderPrefixes& folders) {
  if (isSystem || !bundleURL) {
    return false;
  }
  const std::string path = FilePaths::resolvedStandardizedPath(*bundleURL);
  for (std::string_view prefix : kSystemLocationPrefixes) {
    if (path.starts_with(prefix)) {
      return false;
    }
  }
  return !folders.contain(path);
}

}  // namespace pellora
