/*
 * Tests how MenuBarAgentPlistReader turns discovered entries, remembered identifiers and running
 * accessory applications into MenuBarAppItem values, and the helpers behind them: the accessory
 * heuristic, display-name choice and the outside-Applications check. The ItemResolutionTest
 * fixture collects fake running applications and a fake workspace that answers the URL lookup. It
 * also holds fake bundle info and application folders, passed as ports. It clears the reader's
 * shared metadata cache before and after each test. The last tests show when resolution stores,
 * reuses or replaces cache entries, and that a cached location replaces both the lookup and bundle
 * reads.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/discovery/MenuBarAgentPlistReader.h"
#include "fakes/FakeApplicationFolders.h"
#include "fakes/FakeBundleInfoReader.h"
#include "fakes/FakeWorkspace.h"
#include "support/TemporaryDirectory.h"

namespace pellora {
namespace {

using Reader = MenuBarAgentPlistReader;
using Path = std::filesystem::path;
// Entries, remembered identifiers and running applications with this identifier produce no item.
constexpr const char* kOwnBundle = "com.quorlin.Pellora";

class ItemResolutionTest : public ::testing::Test {
 protected:
  // The cache is shared by every resolution in the process, so each test starts and ends with it
  // empty.
  void SetUp() override { Reader::metadataCache().removeAll(); }
  void TearDown() override { Reader::metadataCache().removeAll(); }

  // Pids count up from 100 so every fake process differs; applications join running in call order,
  // which the first-instance rules depend on.
  std::shared_ptr<FakeRunningApplication> run(FakeRunningApplication::Properties properties) {
    properties.pid = nextPID_++;
    auto application = FakeRunningApplication::make(std::move(properties));
    running.push_back(application);
    return application;
  }

  std::vector<MenuBarAppItem> installed(const std::vector<DiscoveredPlistEntry>& entries) {
    return Reader::resolveInstalledItems(entries, kOwnBundle, running, lookup, ports);
  }
  std::vector<MenuBarAppItem> remembered(const std::vector<std::string>& bundleIDs) {
    return Reader::resolveRememberedItems(bundleIDs, kOwnBundle, running, lookup, ports);
  }

  FakeBundleInfoReader bundles;
  FakeApplicationFolders folders;
  // Built from the two fakes declared above it, so those must stay earlier in the class to be
  // initialized first.
  ItemResolutionPorts ports{bundles, folders};
  FakeWorkspace workspace;
  // Goes through this so it always queries the fixture's workspace, which counts lookups; a test
  // may reassign the member and remembered then uses the new one.
  Reader::ApplicationURLLookup lookup = [this](const std::string& bundleID) {
    return workspace.urlForApplication(bundleID);
  };
  Reader::RunningApplications running;

 private:
  std::int32_t nextPID_ = 100;
};

MenuBarAppItem item(std::string bundleID, std::string name, std::int64_t position,
                    std::optional<Path> url) {
  // Trailing position and sort order both take the given position; every other field keeps its
  // default, so tests set the running, system, placement and outside flags themselves.
  MenuBarAppItem result;
  result.bundleIdentifier = std::move(bundleID);
  result.displayName = std::move(name);
  result.trailingPosition = position;
  result.sortOrder = position;
  result.appURL = std::move(url);
  return result;
}

TEST_F(ItemResolutionTest, InstalledEntriesBecomeItemsInEntryOrder) {
  // The localized name carries spaces and a newline, which resolution trims to Runner.
  run({.bundleIdentifier = "com.example.running",
       .bundleURL = Path("/Applications/Running.app"),
       .localizedName = "  Runner \n"});
  workspace.install("com.example.installed", "/Applications/Installed.app");
  bundles.set("/Applications/Installed.app", {{"CFBundleDisplayName", std::string("Installed")}});
  workspace.install("com.apple.clock", "/System/Applications/Clock.app");
  workspace.install("com.example.elsewhere", "/Users/me/Applications/Elsewhere.app");

  // The own bundle and com.example.gone, which is neither running nor installed, yield nothing;
  // the other entries keep their entry order.
  const auto items = installed({
      {"com.example.running", 40, "Timer", false},
      {kOwnBundle, 45, std::nullopt, false},
      {"com.example.gone", 50, std::nullopt, false},
      {"com.example.installed", 60, std::nullopt, false},
      {"com.apple.clock", 70, std::nullopt, true},
      {"com.example.elsewhere", 80, std::nullopt, false},
  });

  // A running application keeps its entry's hint but takes its name from the live process.
  auto runner = item("com.example.running", "Runner", 40, Path("/Applications/Running.app"));
  runner.itemHint = "Timer";
  runner.isRunning = true;
  auto installedItem =
      item("com.example.installed", "Installed", 60, Path("/Applications/Installed.app"));
  // Clock.app has no bundle info, so its name comes from the bundle file name; this entry, the
  // only one whose last field is true, becomes a system item pinned to the top bar.
  auto system = item("com.apple.clock", "Clock", 70, Path("/System/Applications/Clock.app"));
  system.isSystemItem = true;
  system.placement = ItemPlacement::pinnedTopBar;
  auto elsewhere =
      item("com.example.elsewhere", "Elsewhere", 80, Path("/Users/me/Applications/Elsewhere.app"));
  // A user's own Applications folder is not an application folder here, so only this item runs
  // outside.
  elsewhere.runsOutsideApplications = true;
  EXPECT_EQ(items, (std::vector{runner, installedItem, system, elsewhere}));
}

TEST_F(ItemResolutionTest, RunningApplicationWithoutLocationStillYieldsAnItem) {
  run({.bundleIdentifier = "com.example.headless"});
  // With no location and no bundle to read, the name falls back to the hint.
  const auto items = installed({{"com.example.headless", 3, "Meter", false}});
  ASSERT_EQ(items.size(), 1u);
  EXPECT_TRUE(items[0].isRunning);
  EXPECT_EQ(items[0].appURL, std::nullopt);
  EXPECT_EQ(items[0].displayName, "Meter");
  EXPECT_FALSE(items[0].runsOutsideApplications);
  // An application without a location leaves nothing in the cache.
  EXPECT_EQ(Reader::metadataCache().size(), 0u);
}

TEST_F(ItemResolutionTest, FirstLiveInstanceOfAnIdentifierDecides) {
  // The terminated instance comes first but is skipped; of the two live ones, the first in the
  // running list wins.
  run({.bundleIdentifier = "com.example.twice",
       .bundleURL = Path("/Applications/Dead.app"),
       .localizedName = "Dead",
       .terminated = true});
  run({.bundleIdentifier = "com.example.twice",
       .bundleURL = Path("/Applications/First.app"),
       .localizedName = "First"});
  run({.bundleIdentifier = "com.example.twice",
       .bundleURL = Path("/Applications/Second.app"),
       .localizedName = "Second"});
  const auto items = installed({{"com.example.twice", 1, std::nullopt, false}});
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].displayName, "First");
  EXPECT_EQ(items[0].appURL, Path("/Applications/First.app"));
}

TEST_F(ItemResolutionTest, TerminatedInstanceCountsAsNotRunning) {
  run({.bundleIdentifier = "com.example.quit",
       .bundleURL = Path("/Applications/Quit.app"),
       .terminated = true});
  // A terminated instance alone yields no item; once the workspace knows the identifier, the item
  // resolves through the lookup and is marked not running.
  EXPECT_TRUE(installed({{"com.example.quit", 1, std::nullopt, false}}).empty());
  workspace.install("com.example.quit", "/Applications/Quit.app");
  const auto items = installed({{"com.example.quit", 1, std::nullopt, false}});
  ASSERT_EQ(items.size(), 1u);
  EXPECT_FALSE(items[0].isRunning);
}

TEST_F(ItemResolutionTest, RememberedIdentifiersSkipOwnAndSystemBundles) {
  run({.bundleIdentifier = "com.apple.weather", .bundleURL = Path("/Applications/Weather.app")});
  run({.bundleIdentifier = "com.example.notes", .bundleURL = Path("/Applications/Notes.app")});
  workspace.install("com.example.later", "/Applications/Later.app");

  // com.apple.weather is dropped although it runs, the own bundle is skipped, and
  // com.example.unknown has neither a process nor an installed copy.
  const auto items = remembered({"com.apple.weather", kOwnBundle, "com.example.notes",
                                 "com.example.unknown", "com.example.later", "com.apple.Siri"});

  // Remembered items all take position 4800; names come from bundle file names because no bundle
  // info is set.
  auto notes = item("com.example.notes", "Notes", 4800, Path("/Applications/Notes.app"));
  notes.isRunning = true;
  auto later = item("com.example.later", "Later", 4800, Path("/Applications/Later.app"));
  EXPECT_EQ(items, (std::vector{notes, later}));
}

TEST_F(ItemResolutionTest, RunningAccessoryApplicationsAreDiscoveredInRunningOrder) {
  const auto accessory = ActivationPolicy::accessory;
  run({.bundleIdentifier = "com.example.meter",
       .bundleURL = Path("/Applications/Meter.app"),
       .localizedName = "Meter",
       .activationPolicy = accessory});
  run({.bundleIdentifier = "com.example.editor",
       .bundleURL = Path("/Applications/Editor.app"),
       .activationPolicy = ActivationPolicy::regular});
  run({.bundleIdentifier = kOwnBundle,
       .bundleURL = Path("/Applications/Pellora.app"),
       .activationPolicy = accessory});
  run({.bundleIdentifier = "com.example.gone",
       .bundleURL = Path("/Applications/Gone.app"),
       .activationPolicy = accessory,
       .terminated = true});
  run({.bundleURL = Path("/Applications/Anonymous.app"), .activationPolicy = accessory});
  run({.bundleIdentifier = "com.example.portable",
       .bundleURL = Path("/Users/me/Downloads/Portable.app"),
       .activationPolicy = accessory});
  run({.bundleIdentifier = "com.example.meter",
       .bundleURL = Path("/Applications/Copy.app"),
       .localizedName = "Copy",
       .activationPolicy = accessory});

  // Only live accessory applications with an identifier other than the own bundle are kept, one
  // per identifier, in running order. Editor is regular, Gone is terminated, Anonymous has no
  // identifier and Copy repeats Meter's identifier.
  const auto items = Reader::discoverRunningAccessoryApps(kOwnBundle, running, ports);

  // Discovered items take position 4500; Meter uses its localized name, and Portable its bundle
  // file name.
  auto meter = item("com.example.meter", "Meter", 4500, Path("/Applications/Meter.app"));
  meter.isRunning = true;
  auto portable =
      item("com.example.portable", "Portable", 4500, Path("/Users/me/Downloads/Portable.app"));
  portable.isRunning = true;
  portable.runsOutsideApplications = true;
  EXPECT_EQ(items, (std::vector{meter, portable}));
  // Discovery stores nothing in the metadata cache.
  EXPECT_EQ(Reader::metadataCache().size(), 0u);
}

// A known application keeps the name and flags its caller has; reading its bundle again
// would be wasted.
TEST_F(ItemResolutionTest, KnownAccessoryApplicationsAreLeftOut) {
  const auto accessory = ActivationPolicy::accessory;
  run({.bundleIdentifier = "com.example.known",
       .bundleURL = Path("/Users/me/Known.app"),
       .activationPolicy = accessory});
  run({.bundleIdentifier = "com.example.new",
       .bundleURL = Path("/Applications/New.app"),
       .activationPolicy = accessory});
  bundles.set(Path("/Users/me/Known.app"), {{"CFBundleName", "Known"}});
  bundles.set(Path("/Applications/New.app"), {{"CFBundleName", "New"}});

  // The predicate marks com.example.known as already known, so its bundle is never read and only
  // New.app counts toward reads().
  const auto items = Reader::discoverRunningAccessoryApps(
      kOwnBundle, running, ports,
      [](const std::string& bundleID) { return bundleID == "com.example.known"; });

  auto fresh = item("com.example.new", "New", 4500, Path("/Applications/New.app"));
  fresh.isRunning = true;
  EXPECT_EQ(items, (std::vector{fresh}));
  EXPECT_EQ(bundles.reads(), 1);
}

TEST(StandaloneAccessoryHeuristicTest, FollowsTheBundleAndIdentifierRules) {
  struct Case {
    const char* bundleID;
    std::optional<Path> url;
    ActivationPolicy policy;
    bool expected;
  };
  // Only the accessory policy passes. Identifiers starting with com.apple., a missing location and
  // a non-.app bundle fail, while the .app check ignores case.
  const auto accessory = ActivationPolicy::accessory;
  // Locations under Caches, a hidden folder, /opt or PrivilegedHelperTools fail. A LoginItems app
  // inside another bundle passes but one under Contents/MacOS does not. The .. is folded, so
  // Foo.app/Contents/../Bar.app is judged as /Applications/Bar.app.
  const Case cases[] = {
      {"com.example.menu", Path("/Applications/Menu.app"), accessory, true},
      {"com.example.menu", Path("/Applications/Menu.app"), ActivationPolicy::regular, false},
      {"com.example.menu", Path("/Applications/Menu.app"), ActivationPolicy::prohibited, false},
      {"com.apple.menu", Path("/Applications/Menu.app"), accessory, false},
      {"com.example.menu", std::nullopt, accessory, false},
      {"com.example.menu", Path("/Applications/Menu.bundle"), accessory, false},
      {"com.example.menu", Path("/Applications/MENU.APP"), accessory, true},
      {"com.example.menu", Path("/Users/me/Library/Caches/Menu.app"), accessory, false},
      {"com.example.menu", Path("/Users/me/.codex/computer-use/Menu.app"), accessory, false},
      {"com.example.menu", Path("/opt/menu/Menu.app"), accessory, false},
      {"com.example.menu", Path("/Library/PrivilegedHelperTools/Menu.app"), accessory, false},
      {"com.example.agent", Path("/Applications/Foo.app/Contents/Library/LoginItems/FooAgent.app"),
       accessory, true},
      {"com.example.bar", Path("/Applications/Foo.app/Contents/MacOS/Bar.app"), accessory, false},
      {"com.example.bar", Path("/Applications/Foo.app/Contents/../Bar.app"), accessory, true},
      {"com.example.Updater", Path("/Applications/Menu.app"), accessory, false},
      {"com.example.XPCAgent", Path("/Applications/Menu.app"), accessory, false},
      {"com.expcorp.menu", Path("/Applications/Menu.app"), accessory, false},
      {"com.example.menu.Helper", Path("/Applications/Menu.app"), accessory, false},
      {"com.example.VPN.Service", Path("/Applications/Menu.app"), accessory, false},
      {"com.example.vpn.notification", Path("/Applications/Menu.app"), accessory, false},
      {"com.example.CUAService", Path("/Applications/Menu.app"), accessory, false},
      {"com.example.CefViewWing", Path("/Applications/Menu.app"), accessory, false},
      {"com.example.crashpad", Path("/Applications/Menu.app"), accessory, false},
  };
  // The final group keeps the accepted path and policy and changes only the identifier, and every
  // identifier in it is rejected.
  for (const auto& c : cases) {
    EXPECT_EQ(Reader::isStandaloneMenuBarAccessoryApp(c.bundleID, c.url, c.policy), c.expected)
        << c.bundleID << " " << (c.url ? c.url->string() : "(none)");
  }
}

TEST(DisplayNameTest, TakesTheFirstNonEmptyCandidate) {
  FakeBundleInfoReader bundles;
  bundles.set("/Applications/Both.app", {{"CFBundleDisplayName", std::string("Display")},
                                         {"CFBundleName", std::string("Name")}});
  bundles.set("/Applications/NameOnly.app", {{"CFBundleDisplayName", std::int64_t{3}},
                                             {"CFBundleName", std::string(" Spaced ")}});
  bundles.set("/Applications/EmptyNames.app", {{"CFBundleDisplayName", std::string()}});
  const auto blank = FakeRunningApplication::make({.localizedName = " \t "});
  const auto named = FakeRunningApplication::make({.localizedName = " Live "});

  struct Case {
    const char* bundleID;
    const RunningApplication* running;
    std::optional<Path> url;
    std::optional<std::string> hint;
    const char* expected;
  };
  // The order is: live name, then a string CFBundleDisplayName, then CFBundleName, then the bundle
  // file name, then the hint, then the last identifier component. A blank live name and an empty
  // or non-string display name are skipped; the live name is trimmed but CFBundleName keeps its
  // spaces.
  const Case cases[] = {
      {"com.example.a", named.get(), Path("/Applications/Both.app"), "Hint", "Live"},
      {"com.example.a", blank.get(), Path("/Applications/Both.app"), "Hint", "Display"},
      {"com.example.a", nullptr, Path("/Applications/NameOnly.app"), std::nullopt, " Spaced "},
      {"com.example.a", nullptr, Path("/Applications/EmptyNames.app"), "Hint", "EmptyNames"},
      {"com.example.a", nullptr, Path("/Applications/Unreadable.app/"), "Hint", "Unreadable"},
      {"com.example.a", nullptr, std::nullopt, "Hint", "Hint"},
      {"com.example.Clock", blank.get(), std::nullopt, "", "Clock"},
      {"com.example.Clock", nullptr, std::nullopt, std::nullopt, "Clock"},
      {"plain", nullptr, std::nullopt, std::nullopt, "plain"},
      {"com.example.", nullptr, std::nullopt, std::nullopt, ""},
  };
  // A trailing slash still yields Unreadable, an identifier without dots is used whole, and
  // com.example. ends in an empty component, so its name is empty.
  for (const auto& c : cases) {
    EXPECT_EQ(Reader::resolveDisplayName(c.bundleID, c.running, c.url, c.hint, bundles), c.expected)
        << c.bundleID;
  }
}

TEST(OutsideApplicationsTest, OnlyNonSystemBundlesOutsideTheApplicationsFoldersCount) {
  // Two folder prefixes, one written with a trailing slash, which still matches.
  const ApplicationFolderPrefixes folders(
      FakeApplicationFolders({"/Applications", "/Volumes/Tools/"}));
  struct Case {
    std::optional<Path> url;
    bool isSystem;
    bool expected;
  };
  // Besides the given folders, /System/Applications, /usr/local and /Library/Apple also give
  // false; a system bundle or missing location never counts. Matching uses whole path components:
  // /Applications itself and /ApplicationsX count as outside, and .. is folded first.
  const Case cases[] = {
      {Path("/Applications/Foo.app"), false, false},
      {Path("/Applications/Utilities/Foo.app"), false, false},
      {Path("/Applications/Foo.app"), true, false},
      {std::nullopt, false, false},
      {Path("/System/Applications/Foo.app"), false, false},
      {Path("/usr/local/Foo.app"), false, false},
      {Path("/Library/Apple/Foo.app"), false, false},
      {Path("/Volumes/Tools/Foo.app"), false, false},
      {Path("/Users/me/Applications/Foo.app"), false, true},
      {Path("/Users/me/Downloads/Foo.app"), false, true},
      {Path("/Applications"), false, true},
      {Path("/ApplicationsX/Foo.app"), false, true},
      {Path("/Users/me/../../Applications/Foo.app"), false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Reader::isOutsideSystemApplications(c.url, c.isSystem, folders), c.expected)
        << (c.url ? c.url->string() : "(none)");
  }
}

TEST(OutsideApplicationsTest, SymbolicLinksAreResolvedFirst) {
  // Real links on disk are needed, so they are made in a temporary directory.
  testing::TemporaryDirectory temp;
  std::filesystem::create_directories(temp / "real-apps/Foo.app");
  std::filesystem::create_directory_symlink(temp / "real-apps", temp / "apps-link");
  std::filesystem::create_directory_symlink("/usr/lib", temp / "lib-link");

  const ApplicationFolderPrefixes linkedFolders(FakeApplicationFolders({temp / "apps-link"}));
  // The folder is given through its link and the bundle by its real path, yet they match, so both
  // sides are resolved before comparing.
  EXPECT_FALSE(
      Reader::isOutsideSystemApplications(temp / "real-apps/Foo.app", false, linkedFolders));
  const ApplicationFolderPrefixes plainFolders{FakeApplicationFolders()};
  // With default-constructed fake folders the linked path resolves into the temporary directory
  // and counts as outside; the link to /usr/lib gives false although lib-link/Foo.app does not
  // exist.
  EXPECT_TRUE(Reader::isOutsideSystemApplications(temp / "apps-link/Foo.app", false, plainFolders));
  EXPECT_FALSE(Reader::isOutsideSystemApplications(temp / "lib-link/Foo.app", false, plainFolders));
}

TEST_F(ItemResolutionTest, SecondResolutionAtTheSameLocationReusesTheCache) {
  workspace.install("com.example.cached", "/Applications/Cached.app");
  bundles.set("/Applications/Cached.app", {{"CFBundleName", std::string("Before")}});
  // The first resolution reads the bundle and stores the location, name and outside flag.
  ASSERT_EQ(remembered({"com.example.cached"})[0].displayName, "Before");
  const auto cached = Reader::metadataCache().lookup("com.example.cached");
  ASSERT_TRUE(cached);
  EXPECT_EQ(*cached, (CachedAppMetadata{"/Applications/Cached.app", "Before", false}));

  // The bundle changes afterwards; the name still reads Before, which shows the cached name is
  // used.
  bundles.set("/Applications/Cached.app", {{"CFBundleName", std::string("After")}});
  const int readsBefore = bundles.reads();
  const int lookupsBefore = workspace.urlLookups();
  const auto again = remembered({"com.example.cached"});
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].displayName, "Before");
  EXPECT_EQ(again[0].appURL, Path("/Applications/Cached.app"));
  // Neither bundle reads nor URL lookups rise on the second resolution.
  EXPECT_EQ(bundles.reads(), readsBefore);
  EXPECT_EQ(workspace.urlLookups(), lookupsBefore);
}

TEST_F(ItemResolutionTest, RunningNameOverridesACacheHitWithoutReplacingIt) {
  workspace.install("com.example.cached", "/Applications/Cached.app");
  bundles.set("/Applications/Cached.app", {{"CFBundleName", std::string("Stored")}});
  remembered({"com.example.cached"});
  // Started after the first resolution, at the cached location.
  run({.bundleIdentifier = "com.example.cached",
       .bundleURL = Path("/Applications/Cached.app"),
       .localizedName = "Running Name"});

  EXPECT_EQ(remembered({"com.example.cached"})[0].displayName, "Running Name");
  // The live name is shown, but the stored name stays Stored.
  EXPECT_EQ(Reader::metadataCache().lookup("com.example.cached")->displayName, "Stored");
}

TEST_F(ItemResolutionTest, ResolutionAtANewLocationReplacesTheCacheEntry) {
  workspace.install("com.example.moved", "/Applications/Moved.app");
  bundles.set("/Applications/Moved.app", {{"CFBundleName", std::string("Old")}});
  remembered({"com.example.moved"});

  // Now running from a different location, so resolution reads it again and overwrites the whole
  // entry, including the outside flag.
  run({.bundleIdentifier = "com.example.moved",
       .bundleURL = Path("/Users/me/Moved.app"),
       .localizedName = "New"});
  const auto items = remembered({"com.example.moved"});
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].displayName, "New");
  EXPECT_TRUE(items[0].runsOutsideApplications);
  const auto cached = Reader::metadataCache().lookup("com.example.moved");
  ASSERT_TRUE(cached);
  EXPECT_EQ(*cached, (CachedAppMetadata{"/Users/me/Moved.app", "New", true}));
}

TEST_F(ItemResolutionTest, CachedLocationIsUsedWithoutAskingTheLookup) {
  workspace.install("com.example.once", "/Applications/Once.app");
  remembered({"com.example.once"});
  FakeWorkspace emptyWorkspace;
  // Replaces the fixture's lookup with one over an empty workspace, which counts every call it
  // gets.
  lookup = [&](const std::string& bundleID) { return emptyWorkspace.urlForApplication(bundleID); };
  const auto items = remembered({"com.example.once"});
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].appURL, Path("/Applications/Once.app"));
  EXPECT_EQ(emptyWorkspace.urlLookups(), 0);
}

}  // namespace
}  // namespace pellora
