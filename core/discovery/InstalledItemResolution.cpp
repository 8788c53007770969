// Item resolution: the members of MenuBarAgentPlistReader that turn preference entries,
// remembered identifiers and running accessory applications into items.

#include <algorithm>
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

// Fixed positions for items with no preference entry: remembered identifiers get 4800 and running
// accessory applications get 4500. Each item uses its value as both trailing position and sort
// order.
constexpr std::int64_t kRememberedPosition = 4800;
constexpr std::int64_t kAccessoryPosition = 4500;

// Matched as substrings anywhere in the lowered, standardized bundle path, so a bundle anywhere
// under a caches folder is never taken for a stand-alone accessory.
constexpr std::array<std::string_view, 2> kExcludedPathParts = {"/library/caches/",
                                                                "/.codex/computer-use/"};
// Matched as substrings anywhere in the lowered bundle identifier: "com.example.Foo.Helper" lowers
// to text containing ".helper" and is rejected.
constexpr std::array<std::string_view, 8> kHelperIdentifierParts = {
    ".helper",    "updater",     "vpn.service", "vpn.notification",
    "cuaservice", "cefviewwing", "crashpad",    "xpc"};
// Checked as case-sensitive prefixes of the resolved, standardized path; a bundle under any of
// them never counts as outside the application folders.
constexpr std::array<std::string_view, 3> kSystemLocationPrefixes = {"/System/", "/usr/",
                                                                     "/Library/Apple/"};

// Keys view the identifiers of the applications listed, which outlive the index.
using RunningIndex = std::unordered_map<std::string_view, const RunningApplication*>;

// The first instance of each identifier wins; terminated instances do not count as running.
RunningIndex indexRunningApplications(
    const MenuBarAgentPlistReader::RunningApplications& runningApps) {
  RunningIndex index;
  index.reserve(runningApps.size());
  for (const auto& application : runningApps) {
    if (!application || application->isTerminated()) {
      continue;
    }
    // An application without an identifier cannot be matched to an entry, so it stays out of the
    // index.
    if (const auto& bundleID = application->bundleIdentifier()) {
      // try_emplace leaves an existing key alone, so a later instance of the same identifier never
      // replaces the first one listed.
      index.try_emplace(*bundleID, application.get());
    }
  }
  return index;
}

const RunningApplication* runningInstance(const RunningIndex& index, const std::string& bundleID) {
  const auto found = index.find(bundleID);
  return found == index.end() ? nullptr : found->second;
}

// The application folders, resolved on first use: most rebuilds find every application in the
// metadata cache and need no folder at all.
class LazyFolderPrefixes {
 public:
  // Keeps only a reference, so the folders passed in must outlive this object.
  explicit LazyFolderPrefixes(const ApplicationFolders& folders) : folders_(folders) {}
  const ApplicationFolderPrefixes& get() {
    // Builds the prefixes on the first call only; later calls return the same object.
    if (!prefixes_) {
      prefixes_.emplace(folders_);
    }
    return *prefixes_;
  }

 private:
  const ApplicationFolders& folders_;
  std::optional<ApplicationFolderPrefixes> prefixes_;
};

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

// The location comes from the running instance's bundle URL, then the cached URL, then the lookup,
// in that order. When the cached URL equals that location, the cached name and outside flag are
// reused. Otherwise both are computed afresh and cached. A running application with no location
// from any source still resolves, with an empty location.
std::optional<Resolution> resolveLocationAndName(
    const std::string& bundleID, const RunningApplication* running,
    const std::optional<std::string>& hint, bool isSystem,
    const MenuBarAgentPlistReader::ApplicationURLLookup& urlLookup,
    const ItemResolutionPorts& ports, LazyFolderPrefixes& folders) {
  AppMetadataCache& cache = MenuBarAgentPlistReader::metadataCache();
  const std::shared_ptr<const CachedAppMetadata> cached = cache.lookup(bundleID);

  std::optional<std::filesystem::path> location;
  if (running && running->bundleURL()) {
    location = running->bundleURL();
  } else if (cached) {
    location = cached->url;
  } else if (urlLookup) {
    location = urlLookup(bundleID);
  }
  if (!running && !location) {
    return std::nullopt;
  }

  // Equal texts are the common case and spare comparing the paths component by component.
  if (cached && location &&
      (cached->url.native() == location->native() || cached->url == *location)) {
    // An empty or blank running name falls back to the cached name.
    std::optional<std::string> runningName =
        running ? UnicodeText::trimmedNonEmpty(running->localizedName()) : std::nullopt;
    return Resolution{std::move(location), runningName.value_or(cached->displayName),
                      cached->outsideApps};
  }
  std::string displayName =
      MenuBarAgentPlistReader::resolveDisplayName(bundleID, running, location, hint, ports.bundles);
  // Only this path needs the folder prefixes, so a rebuild served entirely from the cache never
  // builds them.
  const bool outsideApps =
      MenuBarAgentPlistReader::isOutsideSystemApplications(location, isSystem, folders.get());
  // A resolution without a location is not cached, so the next rebuild looks it up again.
  if (location) {
    cache.store(bundleID, {*location, displayName, outsideApps});
  }
  return Resolution{std::move(location), std::move(displayName), outsideApps};
}

// A text lowered as `UnicodeText::lowercased` lowers it. ASCII text, nearly every path and
// identifier, is lowered into a buffer of its own when short enough, sparing an allocation.
class LoweredText {
 public:
  // Example: "/Applications/Foo.app" is ASCII and 21 bytes long, so it is lowered byte by byte
  // into the buffer. A text with any byte at or above 0x80, or one longer than 256 bytes, goes
  // through UnicodeText::lowercased into owned_.
  explicit LoweredText(std::string_view text) {
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
    if (!ascii || text.size() > buffer_.size()) {
      owned_ = UnicodeText::lowercased(text);
      text_ = owned_;
      return;
    }
    std::transform(text.begin(), text.end(), buffer_.begin(), [](char c) {
      return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    text_ = std::string_view(buffer_.data(), text.size());
  }
  // Copies are deleted because text_ may point into this object's own buffer_, and a copy would
  // leave it pointing at the original.
  LoweredText(const LoweredText&) = delete;
  LoweredText& operator=(const LoweredText&) = delete;

  std::string_view view() const { return text_; }
  bool containsAny(const auto& parts) const {
    return std::any_of(parts.begin(), parts.end(), [this](std::string_view part) {
      return text_.find(part) != std::string_view::npos;
    });
  }

 private:
  static constexpr std::size_t kBufferSize = 256;
  std::array<char, kBufferSize> buffer_;
  std::string owned_;
  std::string_view text_;
};

}  // namespace

// A function-local static is built once, on the first call, and the language makes that
// initialization safe against concurrent first calls; every reader in the process shares it.
AppMetadataCache& MenuBarAgentPlistReader::metadataCache() {
  static AppMetadataCache cache;
  return cache;
}

// Entries are resolved in the given order. The caller's own bundle is skipped, as is any entry
// whose application neither runs nor has a location. System entries are pinned in the top bar and
// all others go on the circle button.
std::vector<MenuBarAppItem> MenuBarAgentPlistReader::resolveInstalledItems(
    const std::vector<DiscoveredPlistEntry>& entries,
    const std::optional<std::string>& excludingOwnBundle, const RunningApplications& runningApps,
    const ApplicationURLLookup& urlLookup, const ItemResolutionPorts& ports) {
  const RunningIndex index = indexRunningApplications(runningApps);
  LazyFolderPrefixes folders(ports.applicationFolders);
  std::vector<MenuBarAppItem> items;
  items.reserve(entries.size());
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
  LazyFolderPrefixes folders(ports.applicationFolders);
  std::vector<MenuBarAppItem> items;
  items.reserve(bundleIDs.size());
  for (const auto& bundleID : bundleIDs) {
    // Unlike preference entries, system bundles are dropped here rather than pinned. No hint is
    // passed, so names fall back from the running name to the bundle files and then to the
    // identifier's last component.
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

// Walks the running applications directly and does no location lookup. Each identifier counts only
// from its first live instance. The caller's own bundle and identifiers that isKnown accepts are
// skipped before the accessory test. Every item found is marked running and takes the running
// bundle URL as its location.
std::vector<MenuBarAppItem> MenuBarAgentPlistReader::discoverRunningAccessoryApps(
    const std::optional<std::string>& excludingOwnBundle, const RunningApplications& runningApps,
    const ItemResolutionPorts& ports, const KnownIdentifiers& isKnown) {
  std::unordered_set<std::string_view> seen;
  seen.reserve(runningApps.size());
  LazyFolderPrefixes folders(ports.applicationFolders);
  std::vector<MenuBarAppItem> items;
  for (const auto& application : runningApps) {
    if (!application || application->isTerminated()) {
      continue;
    }
    const auto& bundleID = application->bundleIdentifier();
    // isKnown is checked before the insertion into seen, so a known identifier never enters the
    // set. The set holds views into identifiers owned by the listed applications.
    if (!bundleID || isOwnBundle(*bundleID, excludingOwnBundle) ||
        (isKnown && isKnown(*bundleID)) || !seen.insert(*bundleID).second) {
      continue;
    }
    const auto& bundleURL = application->bundleURL();
    if (!isStandaloneMenuBarAccessoryApp(*bundleID, bundleURL, application->activationPolicy())) {
      continue;
    }
    MenuBarAppItem item;
    item.bundleIdentifier = *bundleID;
    item.displayName =
        resolveDisplayName(*bundleID, application.get(), bundleURL, std::nullopt, ports.bundles);
    item.trailingPosition = kAccessoryPosition;
    item.isRunning = true;
    item.runsOutsideApplications = isOutsideSystemApplications(bundleURL, false, folders.get());
    item.placement = ItemPlacement::circleButton;
    item.sortOrder = kAccessoryPosition;
    item.appURL = bundleURL;
    items.push_back(std::move(item));
  }
  return items;
}

// Accepts only a non-system application with the accessory policy and a bundle URL. The URL's
// extension must be "app" in any case. Its lowered path must avoid the excluded parts, /opt/ and
// /library/privilegedhelpertools/.
bool MenuBarAgentPlistReader::isStandaloneMenuBarAccessoryApp(
    std::string_view bundleIdentifier, const std::optional<std::filesystem::path>& bundleURL,
    ActivationPolicy activationPolicy) {
  if (activationPolicy != ActivationPolicy::accessory || isSystemBundle(bundleIdentifier) ||
      !bundleURL) {
    return false;
  }
  if (LoweredText(FilePaths::pathExtension(*bundleURL)).view() != "app") {
    return false;
  }
  const LoweredText lowered(FilePaths::standardizedPath(*bundleURL));
  const std::string_view path = lowered.view();
  if (lowered.containsAny(kExcludedPathParts) || path.starts_with("/opt/") ||
      path.starts_with("/library/privilegedhelpertools/")) {
    return false;
  }
  // A bundle nested in another application counts only as that application's login item.
  constexpr std::string_view kNestedMarker = ".app/contents/";
  // Only the first ".app/contents/" counts:
  // "/applications/foo.app/contents/library/loginitems/bar.app" passes, while
  // "/applications/foo.app/contents/macos/bar.app" is rejected.
  if (const auto nested = path.find(kNestedMarker); nested != std::string_view::npos) {
    if (!path.substr(nested + kNestedMarker.size()).starts_with("library/loginitems/")) {
      return false;
    }
  }
  return !LoweredText(bundleIdentifier).containsAny(kHelperIdentifierParts);
}

// Returns the first non-empty source, in this order: the running application's trimmed localized
// name, CFBundleDisplayName, CFBundleName, the bundle's file name without extension, the hint,
// then the identifier's last component. So "com.example.Weather" with nothing else known gives
// "Weather".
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
    // A bundle whose Info dictionary cannot be read still falls through to its file name.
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

// Gives false for system items and for a missing URL. Otherwise it checks the resolved,
// standardized path. Under /System/, /usr/ or /Library/Apple/ the bundle is not outside; anywhere
// else it is outside unless one of the application folder prefixes contains the path.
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
