/*
 * These tests cover MergedItemList, which merges preference entries, running and installed
 * applications, the remembered layout and an accessibility scan into one published, ordered item
 * list. The fixture helpers stage applications, status items, preferences and layout files;
 * makeParts then builds fresh parts over them, and settle drains pending work so scan answers and
 * icon batches land. Each test counts announcements per property, scans per process id and
 * visibility activations, and reads back the saved layout. Setup has to happen before makeParts,
 * and a refresh has to come before settle.
 */
#include <gtest/gtest.h>

#include "ViewModelPartsFixture.h"
#include "core/discovery/AccessibilityStatusScanner.h"

namespace pellora::testing {
namespace {

using Ids = std::vector<std::string>;
using Path = std::filesystem::path;

class MergedItemListTest : public ViewModelPartsFixture {
 protected:
  // A list that has scanned a running clock showing "12:00", with its announcements cleared.
  MergedItemList& listShowingTheClock() {
    // Everything is staged before makeParts so the new parts see the clock; refreshAll(true) asks
    // for a scan, and settle lets it answer, so one scan of process 30 has run when this returns.
    runAccessory(30, "com.example.clock", "Clock");
    showStatusItem(30, "12:00");
    makeParts();
    itemList().refreshAll(true);
    settle();
    // Clearing means each test counts only the announcements its own steps cause.
    clearAnnouncements();
    return itemList();
  }

  // Every source at once: preferences (one system item, one installed application, one that is
  // gone, the program itself), a running accessory application, two remembered identifiers (one
  // still installed) and an application only the scan sees.
  void setUpEverySource() {
    // The values are the trailing positions the merge carries over: WiFi gives the system item 2
    // and the clock entry gives 10. The gone application and the program itself are absent from
    // the expected items.
    writePreferences({{"status:com.apple.controlcenter::WiFi", 2},
                      {"status:com.example.clock::Clock", 10},
                      {"status:com.example.gone", 5},
                      {std::string("status:") + kOwnBundle, 1}});
    // A Control Center running from the system folder is expected back as a system item pinned to
    // the top bar.
    run(20, "com.apple.controlcenter", Path("/System/Library/CoreServices/ControlCenter.app"),
        ActivationPolicy::accessory, "Control Center");
    install("com.example.clock", "Clock");
    runAccessory(30, "com.example.clock", "Clock");
    showStatusItem(30, "12:00");
    runAccessory(31, "com.example.weather", "Weather");
    UserLayoutConfig layout;
    // Notes is installed below and keeps its hidden placement. Lost never resolves, so it never
    // becomes an item, yet its placement survives in the saved layout.
    layout.placements = {{"com.example.notes", ItemPlacement::hidden},
                         {"com.example.lost", ItemPlacement::largeCard}};
    writeLayout(layout);
    install("com.example.notes", "Notes");
    // Timer uses the regular policy and lives outside /Applications, so only its status item
    // brings it in, and it is marked runsOutsideApplications.
    run(40, "com.example.timer", Path("/Users/u/Apps/Timer.app"), ActivationPolicy::regular,
        "Timer");
    showStatusItem(40, "25:00");
  }

  // Linear search of the current items by bundle identifier. An absent id throws out_of_range
  // carrying the id, so the failure names it.
  const MenuBarAppItem& itemOf(const std::string& bundleID) {
    for (const auto& each : itemList().items()) {
      if (each.bundleIdentifier == bundleID) {
        return each;
      }
    }
    throw std::out_of_range(bundleID);
  }
};

TEST_F(MergedItemListTest, RefreshMergesEverySourceAppliesTheLayoutAndScans) {
  setUpEverySource();
  makeParts();
  auto& list = itemList();

  list.refreshAll(true);
  // Timer is missing here because it only enters once the scan answers; the other four come from
  // preferences, running processes and the layout.
  EXPECT_EQ(ids(list.items()), (Ids{"com.example.clock", "com.example.weather",
                                    "com.apple.controlcenter", "com.example.notes"}))
      << "the first rebuild happens before the scan answers";
  settle();

  // Notes and Control Center both expect sortOrder 2, but only Notes is written to the saved
  // sortOrders. Items with no preference position expect 4500, 4800 and 5000.
  const std::vector<MenuBarAppItem> expected = {
      {.bundleIdentifier = "com.example.clock",
       .displayName = "Clock",
       .liveStatusText = "12:00",
       .itemHint = "Clock",
       .trailingPosition = 10,
       .isRunning = true,
       .placement = ItemPlacement::largeCard,
       .sortOrder = 0,
       .appURL = Path("/Applications/Clock.app")},
      {.bundleIdentifier = "com.example.weather",
       .displayName = "Weather",
       .trailingPosition = 4500,
       .isRunning = true,
       .placement = ItemPlacement::largeCard,
       .sortOrder = 1,
       .appURL = Path("/Applications/Weather.app")},
      {.bundleIdentifier = "com.apple.controlcenter",
       .displayName = "Control Center",
       .itemHint = "WiFi",
       .trailingPosition = 2,
       .isRunning = true,
       .isSystemItem = true,
       .placement = ItemPlacement::pinnedTopBar,
       .sortOrder = 2,
       .appURL = Path("/System/Library/CoreServices/ControlCenter.app")},
      {.bundleIdentifier = "com.example.notes",
       .displayName = "Notes",
       .trailingPosition = 4800,
       .placement = ItemPlacement::hidden,
       .sortOrder = 2,
       .appURL = Path("/Applications/Notes.app")},
      {.bundleIdentifier = "com.example.timer",
       .displayName = "Timer",
       .liveStatusText = "25:00",
       .trailingPosition = 5000,
       .isRunning = true,
       .runsOutsideApplications = true,
       .placement = ItemPlacement::largeCard,
       .sortOrder = 3,
       .appURL = Path("/Users/u/Apps/Timer.app")},
  };
  EXPECT_EQ(list.items(), expected);
  // Two snapshot entries: only the clock and the timer show status items.
  EXPECT_EQ(list.liveAXSnapshot().size(), 2u);
  // First-seen applications are recorded; the unresolvable remembered one keeps its placement.
  const auto saved = savedLayout();
  EXPECT_EQ(saved.placements.at("com.example.timer"), ItemPlacement::largeCard);
  EXPECT_EQ(saved.placements.at("com.example.lost"), ItemPlacement::largeCard);
  EXPECT_EQ(saved.sortOrders, (std::map<std::string, std::int64_t>{{"com.example.clock", 0},
                                                                   {"com.example.weather", 1},
                                                                   {"com.example.notes", 2},
                                                                   {"com.example.timer", 3}}));
}

TEST_F(MergedItemListTest, ItemsArePublishedOnlyWhenTheMergeChangesThem) {
  runAccessory(31, "com.example.weather", "Weather");
  makeParts();
  auto& list = itemList();
  // Without a scan the first rebuild publishes weather, giving one announcement.
  list.refreshAll(false);
  EXPECT_EQ(announcements(ViewModelProperty::items), 1);

  list.refreshAll(false);
  settle();
  EXPECT_EQ(announcements(ViewModelProperty::items), 1) << "an unchanged rebuild announces nothing";

  // Starting timer changes the merge (count 2); terminating it changes it back (count 3).
  auto quitting = runAccessory(32, "com.example.timer", "Timer");
  list.refreshAll(false);
  EXPECT_EQ(announcements(ViewModelProperty::items), 2);
  quitting->setTerminated(true);
  list.refreshAll(false);
  EXPECT_EQ(announcements(ViewModelProperty::items), 3);
  EXPECT_EQ(ids(list.items()), Ids{"com.example.weather"})
      << "an application no source reports any more disappears";
  EXPECT_EQ(savedLayout().placements.count("com.example.timer"), 1u) << "its placement stays";
}

TEST_F(MergedItemListTest, ScanResultsRebuildOnlyWhenTheSnapshotChanges) {
  auto& list = listShowingTheClock();
  ASSERT_EQ(list.items().at(0).liveStatusText, "12:00");
  // Recorded so the end can show the rebuild triggered no activation.
  const std::size_t activations = visibility.activationCount();

  list.refreshAll(true);  // same snapshot
  settle();
  EXPECT_EQ(announcements(ViewModelProperty::items), 0);
  // Two scans: the helper's and this one. An identical snapshot announces nothing.
  EXPECT_EQ(scansOf(30), 2u);

  // The next scan sees the item without text: the snapshot replaces the last one as a whole.
  accessibility.addMenuBarExtras(30, {FakeAccessibility::StatusItem{.frame = Rect{1, 2, 3, 4}}});
  list.refreshAll(true);
  settle();
  EXPECT_EQ(list.liveAXSnapshot().at("com.example.clock").liveStatusText, std::nullopt);
  EXPECT_EQ(list.items().at(0).liveStatusText, std::nullopt);
  EXPECT_EQ(announcements(ViewModelProperty::items), 1);
  EXPECT_EQ(visibility.activationCount(), activations) << "hiding is off: nothing to activate";
}

TEST_F(MergedItemListTest, ANewLiveTextIsPickedUpWithoutRebuildingFirst) {
  auto& list = listShowingTheClock();

  // Nothing new to find: the list stays as it is, even though the workspace has changed.
  runAccessory(31, "com.example.weather", "Weather");
  // This rescans (count goes 1 to 2) but does not merge workspace changes, so weather stays out
  // while the text is unchanged.
  list.refreshLiveStatus();
  settle();
  EXPECT_EQ(scansOf(30), 2u);
  EXPECT_EQ(announcements(ViewModelProperty::items), 0);
  EXPECT_EQ(ids(list.items()), Ids{"com.example.clock"});

  // A changed title makes the live refresh rebuild once; the item is looked up by id because
  // weather may now be merged in too.
  accessibility.addMenuBarExtras(30, {FakeAccessibility::StatusItem{.title = "12:01"}});
  list.refreshLiveStatus();
  settle();
  EXPECT_EQ(announcements(ViewModelProperty::items), 1);
  EXPECT_EQ(list.liveAXSnapshot().at("com.example.clock").liveStatusText, "12:01");
  EXPECT_EQ(itemOf("com.example.clock").liveStatusText, "12:01");
}

TEST_F(MergedItemListTest, TextsMarkedStaleAreScannedWhenThePanelNextOpens) {
  auto& list = listShowingTheClock();
  const auto scans = scansOf(30);
  accessibility.addMenuBarExtras(30, {FakeAccessibility::StatusItem{.title = "12:01"}});
  // Marking stale only sets a flag; the scan waits until a panel opening asks for it.
  list.markLiveStatusStale();
  settle();
  EXPECT_EQ(scansOf(30), scans) << "nothing shows the texts: nothing is scanned";

  list.refreshIfStaleOnPanelOpen();
  settle();
  // The stale flag overrides the 12-second limit; the second opening finds it consumed and the
  // last scan recent.
  EXPECT_EQ(scansOf(30), scans + 1) << "though the last scan was moments ago";
  EXPECT_EQ(itemOf("com.example.clock").liveStatusText, "12:01");
  list.refreshIfStaleOnPanelOpen();
  settle();
  EXPECT_EQ(scansOf(30), scans + 1) << "and once only";
}

TEST_F(MergedItemListTest, WithoutTrustNoScanStartsAndTheLastSnapshotKeepsCounting) {
  auto& list = listShowingTheClock();

  accessibility.setTrusted(false);
  list.refreshAll(true);
  settle();

  // Still only the helper's scan: with trust gone no scan starts. The old "12:00" text remains in
  // the rebuilt list.
  EXPECT_EQ(scansOf(30), 1u);
  EXPECT_FALSE(list.isAccessibilityTrusted());
  EXPECT_EQ(announcements(ViewModelProperty::isAccessibilityTrusted), 1);
  EXPECT_EQ(list.items().at(0).liveStatusText, "12:00");
  list.refreshAll(true);
  EXPECT_EQ(announcements(ViewModelProperty::isAccessibilityTrusted), 1)
      << "an unchanged trust is not written";
}

TEST_F(MergedItemListTest, PanelOpeningScansAtMostEveryTwelveSeconds) {
  runAccessory(30, "com.example.clock", "Clock");
  showStatusItem(30, "12:00");
  makeParts();
  auto& list = itemList();
  // refreshAll(false) does not scan, so the first opening finds no earlier scan.
  list.refreshAll(false);
  settle();

  struct Step {
    double advance;
    std::size_t scansAfterOpening;
  };
  // The first opening scans (none ran yet); then only openings more than 12 s after a scan.
  for (const Step step : {Step{1, 1}, Step{5, 1}, Step{7, 1}, Step{0.5, 2}, Step{12, 2}}) {
    scheduler.advanceBy(step.advance);
    list.refreshIfStaleOnPanelOpen();
    settle();
    EXPECT_EQ(scansOf(30), step.scansAfterOpening) << "at " << scheduler.now();
  }
}

TEST_F(MergedItemListTest, PanelOpeningWithAnEmptyListAlwaysRefreshes) {
  accessibility.setTrusted(false);
  makeParts();
  auto& list = itemList();
  // No application exists yet, so even a forced rebuild yields an empty list.
  list.refreshIfStaleOnPanelOpen();
  EXPECT_TRUE(list.items().empty());

  runAccessory(31, "com.example.weather", "Weather");
  // An empty list rebuilds on opening despite missing trust, so weather appears.
  list.refreshIfStaleOnPanelOpen();
  EXPECT_EQ(ids(list.items()), Ids{"com.example.weather"});

  // With a list, an untrusted opening neither rebuilds nor scans.
  runAccessory(32, "com.example.timer", "Timer");
  list.refreshIfStaleOnPanelOpen();
  EXPECT_EQ(list.items().size(), 1u);
}

TEST_F(MergedItemListTest, SyncReadsTheHidingSwitchOfTheSettingsEachTime) {
  UserLayoutConfig layout;
  layout.isTopBarHidingEnabled = true;
  layout.placements = {{"com.example.pinned", ItemPlacement::pinnedTopBar},
                       {"com.example.card", ItemPlacement::largeCard},
                       {"com.example.stopped", ItemPlacement::hidden}};
  writeLayout(layout);
  runAccessory(30, "com.example.pinned", "Pinned");
  runAccessory(31, "com.example.card", "Card");
  install("com.example.stopped", "Stopped");
  // Untrusted, so no scan runs and the only activation comes from the layout's hiding switch.
  accessibility.setTrusted(false);
  makeParts();
  std::vector<VisibilityEngineStatus> reported;
  engine().onStatusChange = [&](const VisibilityEngineStatus& status) {
    reported.push_back(status);
  };

  itemList().refreshAll(false);
  ASSERT_EQ(visibility.activationCount(), 1u);
  // Completing activation 0 reports active(1): only the card is tucked, since pinned stays shown
  // and stopped is not running.
  visibility.succeed(0);
  EXPECT_EQ(reported.back(), VisibilityEngineStatus::active(1))
      << "the card is tucked; the hidden application is not running";

  // The switch is changed in settings only, not in the layout file. The sync reads it and reports
  // disabled without a new activation.
  settings().isTopBarHidingEnabled.set(false);
  itemList().syncTopBarVisibility();
  EXPECT_EQ(reported.back(), VisibilityEngineStatus::disabled());
  EXPECT_EQ(visibility.activationCount(), 1u);
}

TEST_F(MergedItemListTest, HoverTitlesUseTheEffectiveTitleAndTheCleanLiveText) {
  makeParts();
  itemList().items.set(oneItemOfEachKind());
  // Alpha's title joins its live text; gamma uses its effective title "Gee". An unknown id and no
  // id both give nullopt.
  const std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> cases = {
      {"com.example.alpha", "Alpha · 42%"},  {"org.sample.gamma", "Gee"},
      {"com.apple.clock", std::nullopt},  // system items have none
      {"com.example.unknown", std::nullopt}, {std::nullopt, std::nullopt},
  };
  for (const auto& [bundleID, title] : cases) {
    EXPECT_EQ(itemList().hoveredTitle(bundleID), title) << bundleID.value_or("(none)");
  }
}

TEST_F(MergedItemListTest, IconsOfNewApplicationsAreDecodedOncePerBatch) {
  runAccessory(30, "com.example.clock", "Clock");
  runAccessory(31, "com.example.weather", "Weather");
  icons->setFileIcon("/Applications/Clock.app", FakeApplicationIconSource::solid(0xff0000ff));
  icons->setFileIcon("/Applications/Weather.app", FakeApplicationIconSource::solid(0xff00ff00));
  // Untrusted keeps scans out, so the only background work is icon decoding.
  accessibility.setTrusted(false);
  makeParts();
  auto& list = itemList();

  list.refreshAll(true);
  // The two new applications share one predecode batch started by the refresh.
  EXPECT_EQ(list.iconCache().activePredecodeBatches(), 1);
  int waiterCalls = 0;
  // The waiter is queued behind the running batch and is called once when settle finishes it.
  list.prewarmIconsInBackground([&] { ++waiterCalls; });
  EXPECT_EQ(waiterCalls, 0) << "the waiter waits for the running batch";
  settle();

  EXPECT_EQ(waiterCalls, 1);
  EXPECT_EQ(announcements(ViewModelProperty::icons), 1);
  EXPECT_EQ(list.iconCache().icons().size(), 2u);
  const auto clock = list.icon(list.items().at(0));
  EXPECT_EQ(clock->argbPremultiplied.front(), 0xff0000ffu);
  // The clock icon holds the solid colour given for its path, at 36 points.
  EXPECT_EQ(clock->pointSize, 36);

  list.refreshAll(true);  // nothing new to decode
  // Both icons are cached, so no batch starts, and each was drawn exactly once.
  EXPECT_EQ(list.iconCache().activePredecodeBatches(), 0);
  EXPECT_EQ(icons->drawnLocations().size(), 2u);
}

TEST_F(MergedItemListTest, PollingPublishesTrustChangesAndRefreshesWhenGranted) {
  runAccessory(34, "com.example.echo", "Echo");
  showStatusItem(34, "on");
  accessibility.setTrusted(false);
  makeParts();
  auto& list = itemList();
  list.refreshAll(true);
  settle();
  clearAnnouncements();
  list.startPermissionPolling();
  // Starting twice replaces the first timer, so one task is pending.
  list.startPermissionPolling();

  scheduler.advanceBy(1.5);
  EXPECT_EQ(scheduler.pendingMainTaskCount(), 1u) << "a new start replaces the timer";
  EXPECT_EQ(announcements(ViewModelProperty::isAccessibilityTrusted), 0);
  accessibility.setTrusted(true);
  scheduler.advanceBy(1.0);
  EXPECT_FALSE(list.isAccessibilityTrusted());
  scheduler.advanceBy(0.5);
  // Trust granted at 1.5 s is not read by 2.5 s but is by 3 s; becoming trusted triggers a refresh
  // with a scan.
  EXPECT_TRUE(list.isAccessibilityTrusted());
  settle();
  EXPECT_EQ(scansOf(34), 1u) << "granting trust refreshes with a scan";
  EXPECT_EQ(itemOf("com.example.echo").liveStatusText, "on");

  accessibility.setTrusted(false);
  scheduler.advanceBy(1.5);
  EXPECT_FALSE(list.isAccessibilityTrusted()) << "polling goes on after trust was granted";

  // Stopping cancels the timer, so a later grant is never read and no task is left.
  list.stopPermissionPolling();
  accessibility.setTrusted(true);
  scheduler.advanceBy(6);
  EXPECT_FALSE(list.isAccessibilityTrusted());
  EXPECT_EQ(scheduler.pendingMainTaskCount(), 0u);
}

TEST_F(MergedItemListTest, PermissionRequestPromptsAndRereadsTrustOneSecondLater) {
  accessibility.setTrusted(false);
  makeParts();
  auto& list = itemList();
  list.requestAccessibilityPermission();
  EXPECT_EQ(accessibility.promptCount(), 1);
  EXPECT_EQ(workspace.openedURLs(),
            Ids{std::string(AccessibilityStatusScanner::accessibilitySettingsURL)});
  accessibility.setTrusted(true);
  // The prompt rereads trust once about a second later: not at 0.9 s, but by 1.1 s.
  scheduler.advanceBy(0.9);
  EXPECT_FALSE(list.isAccessibilityTrusted());
  scheduler.advanceBy(0.2);
  EXPECT_TRUE(list.isAccessibilityTrusted());
}

TEST_F(MergedItemListTest, PendingWorkDoesNothingOnceTheListIsGone) {
  runAccessory(30, "com.example.clock", "Clock");
  showStatusItem(30, "12:00");
  makeParts();
  itemList().refreshAll(true);
  itemList().startPermissionPolling();
  itemList().requestAccessibilityPermission();

  // The old list's scan, icon batch, polling timer and permission reread are all still pending
  // here. None of them may publish into the new list or leave a task behind.
  makeParts();  // replaces the first list while its scan, icons and timers are pending
  settle();
  scheduler.advanceBy(10);

  EXPECT_TRUE(itemList().items().empty());
  EXPECT_EQ(announcements(ViewModelProperty::items), 0);
  EXPECT_EQ(scheduler.pendingMainTaskCount(), 0u) << "the polling timer was cancelled";
}

}  // namespace
}  // namespace pellora::testing
