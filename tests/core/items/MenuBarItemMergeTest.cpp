/*
 * Tests MenuBarItemMerge::mergeSources, which combines the menu bar agent preferences file,
 * installed and running applications, remembered placements and a live scan snapshot into one
 * list. The fixture mixes in FakeViewModelPorts so that tests install or run apps directly. It
 * clears the process-wide plist metadata cache before and after each test, so a parsed file never
 * carries over between tests. The merge helper checks that identifiers strictly increase and
 * returns the items keyed by identifier. The tests pin which source wins each field and which
 * items are left out.
 */
#include <gtest/gtest.h>

#include "core/discovery/MenuBarAgentPlistReader.h"
#include "core/items/MenuBarItemMerge.h"
#include "fakes/FakeViewModelPorts.h"
#include "support/MenuBarAgentPlistWriter.h"
#include "support/TemporaryDirectory.h"

namespace pellora::testing {
namespace {

using Merge = MenuBarItemMerge;
using Path = std::filesystem::path;

// The merge's sources are the fakes a view model reaches; the metadata cache is process-wide.
class MenuBarItemMergeTest : public ::testing::Test, public FakeViewModelPorts {
 protected:
  MenuBarItemMergeTest() { MenuBarAgentPlistReader::metadataCache().removeAll(); }
  ~MenuBarItemMergeTest() override { MenuBarAgentPlistReader::metadataCache().removeAll(); }

  void writePreferences(const std::vector<std::pair<std::string, std::int64_t>>& positions) {
    writeMenuBarAgentPlist(preferencesFile, positions);
  }
  Merge::Sources sources() {
    // Gathers the fake workspace, the bundle and folder readers, the preferences file and the own
    // bundle identifier that the merge must leave out.
    return {workspace, {bundles, folders}, preferencesFile, std::string(kOwnBundle)};
  }
  // The merged items by identifier, after checking that they come one per identifier in
  // identifier order.
  std::map<std::string, MenuBarAppItem> merge(
      const std::map<std::string, ItemPlacement>& remembered = {},
      const Merge::LiveSnapshot& snapshot = {}) {
    const auto items = Merge::mergeSources(sources(), remembered, snapshot);
    std::map<std::string, MenuBarAppItem> byIdentifier;
    for (std::size_t index = 0; index < items.size(); ++index) {
      // Strict less-than checks the order and also catches a repeated identifier.
      EXPECT_TRUE(index == 0 || items[index - 1].bundleIdentifier < items[index].bundleIdentifier)
          << items[index].bundleIdentifier;
      byIdentifier.emplace(items[index].bundleIdentifier, items[index]);
    }
    return byIdentifier;
  }
  // A live scan entry with a fixed pid and name; only the identifier, status text and location
  // vary.
  static LiveStatusItemInfo live(std::string bundleID, std::optional<std::string> text,
                                 std::optional<Path> url = std::nullopt) {
    return {.bundleIdentifier = std::move(bundleID),
            .pid = 90,
            .displayName = "Live name",
            .liveStatusText = std::move(text),
            .appURL = std::move(url)};
  }
};

TEST_F(MenuBarItemMergeTest, ApplicationOnlyTheScanKnowsEntersBeforeTheLayoutAtPosition5000) {
  // Neither app is installed or in the preferences, so both come only from the scan, at trailing
  // position and sort order 5000. The app outside Applications is flagged and placed as
  // circleButton, while the com.apple app is a system item pinned to the top bar.
  const auto merged = merge(
      {}, {{"com.example.timer", live("com.example.timer", "25:00", Path("/Users/u/Timer.app"))},
           {"com.apple.clock", live("com.apple.clock", std::nullopt)}});

  MenuBarAppItem timer{.bundleIdentifier = "com.example.timer",
                       .displayName = "Live name",
                       .liveStatusText = "25:00",
                       .trailingPosition = 5000,
                       .isRunning = true,
                       .runsOutsideApplications = true,
                       .placement = ItemPlacement::circleButton,
                       .sortOrder = 5000,
                       .appURL = Path("/Users/u/Timer.app")};
  MenuBarAppItem clock{.bundleIdentifier = "com.apple.clock",
                       .displayName = "Live name",
                       .trailingPosition = 5000,
                       .isRunning = true,
                       .isSystemItem = true,
                       .placement = ItemPlacement::pinnedTopBar,
                       .sortOrder = 5000};
  EXPECT_EQ(merged, (std::map<std::string, MenuBarAppItem>{{"com.apple.clock", clock},
                                                           {"com.example.timer", timer}}));
}

TEST_F(MenuBarItemMergeTest, ScanAddsRunningTextAndMissingLocationButNeverErasesText) {
  // Preference keys are status: plus the bundle identifier, optionally followed by :: and a hint;
  // the number is the trailing position.
  writePreferences({{"status:com.example.nourl", 7}, {"status:com.example.known", 8}});
  run(50, "com.example.nourl", std::nullopt, ActivationPolicy::regular, "No URL");
  install("com.example.known", "Known");

  // The scan gives nourl, which runs without a location, both text and a location; for known it
  // gives no text and a different location.
  const auto first = merge(
      {}, {{"com.example.nourl", live("com.example.nourl", "on", Path("/Applications/NoURL.app"))},
           {"com.example.known",
            live("com.example.known", std::nullopt, Path("/Elsewhere/Known.app"))}});

  const MenuBarAppItem& nourl = first.at("com.example.nourl");
  EXPECT_EQ(nourl.displayName, "No URL");
  EXPECT_EQ(nourl.trailingPosition, 7);
  EXPECT_EQ(nourl.liveStatusText, "on");
  EXPECT_EQ(nourl.appURL, Path("/Applications/NoURL.app"));
  const MenuBarAppItem& known = first.at("com.example.known");
  EXPECT_TRUE(known.isRunning);
  EXPECT_EQ(known.liveStatusText, std::nullopt);
  // The installed location is kept over the scan's.
  EXPECT_EQ(known.appURL, Path("/Applications/Known.app")) << "a known location stays";
  EXPECT_EQ(known.displayName, "Known") << "the scan never renames a known application";
}

TEST_F(MenuBarItemMergeTest, RunningAccessoryOnlyMarksAKnownApplicationAsRunning) {
  writePreferences({{"status:com.example.clock::Clock", 10}});
  install("com.example.clock", "Clock");
  // The same application, running from another copy as an accessory.
  run(30, "com.example.clock", Path("/Users/u/Other/Clock.app"), ActivationPolicy::accessory,
      "Clock");

  // The accessory copy does not add a second item; the installed clock is marked running and keeps
  // preference position 10 as its sort order.
  const auto merged = merge();

  ASSERT_EQ(merged.size(), 1u);
  const MenuBarAppItem& clock = merged.at("com.example.clock");
  EXPECT_TRUE(clock.isRunning);
  EXPECT_EQ(clock.trailingPosition, 10);
  EXPECT_EQ(clock.itemHint, "Clock");
  EXPECT_EQ(clock.sortOrder, 10);
}

TEST_F(MenuBarItemMergeTest, RememberedIdentifiersOnlyFillGapsAndUnresolvableOnesAreLeftOut) {
  writePreferences({{"status:com.example.clock", 10}});
  install("com.example.clock", "Clock");
  install("com.example.notes", "Notes");

  // notes, installed but absent from the preferences, is added from memory at position 4800. clock
  // keeps its preference position, and the two entries that match no installed application are
  // dropped.
  const auto merged = merge({{"com.example.clock", ItemPlacement::hidden},
                             {"com.example.notes", ItemPlacement::hidden},
                             {"com.example.lost", ItemPlacement::largeCard},
                             {"com.apple.remembered", ItemPlacement::hidden}});

  EXPECT_EQ(merged.size(), 2u);
  EXPECT_EQ(merged.at("com.example.clock").trailingPosition, 10) << "remembered never replaces";
  EXPECT_EQ(merged.at("com.example.notes").trailingPosition, 4800);
  EXPECT_FALSE(merged.contains("com.example.lost"));
  EXPECT_FALSE(merged.contains("com.apple.remembered"));
}

TEST_F(MenuBarItemMergeTest, OwnBundleIsNeverListedWhicheverSourceReportsIt) {
  struct Case {
    const char* source;
    std::function<void()> report;
    std::map<std::string, ItemPlacement> remembered;
    Merge::LiveSnapshot snapshot;
  };
  // Each case makes one source report the own bundle. The cases run in turn on the same fixture,
  // so later cases also see what earlier ones set up, and every one must give an empty list.
  const std::vector<Case> cases = {
      {"preferences",
       [this] {
         writePreferences({{std::string("status:") + kOwnBundle, 1}});
         install(kOwnBundle, "Pellora");
       },
       {},
       {}},
      {"running accessory", [this] { runAccessory(60, kOwnBundle, "Pellora"); }, {}, {}},
      {"remembered",
       [this] { install(kOwnBundle, "Pellora"); },
       {{kOwnBundle, ItemPlacement::largeCard}},
       {}},
      {"scan", [] {}, {}, {{kOwnBundle, live(kOwnBundle, "me")}}},
  };
  for (const auto& testCase : cases) {
    testCase.report();
    EXPECT_TRUE(merge(testCase.remembered, testCase.snapshot).empty()) << testCase.source;
  }
}

TEST_F(MenuBarItemMergeTest, MissingOrBrokenPreferencesContributeNothing) {
  install("com.example.notes", "Notes");
  // Without a preferences file, notes still comes from the remembered map, and a file that is not
  // a property list must not stop the merge either.
  EXPECT_EQ(merge({{"com.example.notes", ItemPlacement::hidden}}).size(), 1u);
  writeFile(preferencesFile, "not a property list");
  EXPECT_EQ(merge({{"com.example.notes", ItemPlacement::hidden}}).size(), 1u);
}

}  // namespace
}  // namespace pellora::testing
