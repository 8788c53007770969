#include <gtest/gtest.h>

#include "ViewModelFixture.h"

namespace pellora::testing {
namespace {

using Path = std::filesystem::path;
using Status = VisibilityEngineStatus;

class ControlCenterViewModelRefreshTest : public ViewModelFixture {
 protected:
  // Every source at once: preferences (one system item, one installed application, one that is
  // gone, the program itself), a running accessory application, two remembered identifiers (one
  // still installed) and an application only the scan sees.
  // A model that has scanned a running clock showing "12:00", with its announcements cleared.
  ControlCenterViewModel& modelShowingTheClock() {
    runAccessory(30, "com.example.clock", "Clock");
    showStatusItem(30, "12:00");
    auto& built = makeModel();
    built.refreshAll(true);
    settle();
    clearAnnouncements();
    return built;
  }

  void setUpEverySource() {
    writePreferences({{"status:com.apple.controlcenter::WiFi", 2},
                      {"status:com.example.clock::Clock", 10},
                      {"status:com.example.gone", 5},
                      {std::string("status:") + kOwnBundle, 1}});
    run(20, "com.apple.controlcenter", Path("/System/Library/CoreServices/ControlCenter.app"),
        ActivationPolicy::accessory, "Control Center");
    install("com.example.clock", "Clock");
    runAccessory(30, "com.example.clock", "Clock");
    showStatusItem(30, "12:00");
    runAccessory(31, "com.example.weather", "Weather");
    UserLayoutConfig layout;
    layout.placements = {{"com.example.notes", ItemPlacement::hidden},
                         {"com.example.lost", ItemPlacement::largeCard}};
    writeLayout(layout);
    install("com.example.notes", "Notes");
    run(40, "com.example.timer", Path("/Users/u/Apps/Timer.app"), ActivationPolicy::regular,
        "Timer");
    showStatusItem(40, "25:00");
  }
};

TEST_F(ControlCenterViewModelRefreshTest, CreationReadsSettingsAndDiscoversNothing) {
  UserLayoutConfig layout;
  layout.isTopBarHidingEnabled = true;
  layout.showInactiveApps = true;
  layout.statusIconName = "tray.full.fill";
  layout.hotKeyEnabled = false;
  layout.densityMode = PanelDensityMode::standard;
  layout.language = AppLanguage::de;
  layout.autoCheckUpdates = false;
  layout.updateFeedURL = "https://feed.example/manifest.json";
  writeLayout(layout);
  accessibility.setTrusted(false);
  runAccessory(31, "com.example.weather", "Weather");

  auto& model = makeModel();

  EXPECT_TRUE(model.items().empty());
  EXPECT_TRUE(model.isTopBarHidingEnabled());
  EXPECT_TRUE(model.showInactiveApps());
  EXPECT_EQ(model.statusIconName(), "tray.full.fill");
  EXPECT_FALSE(model.hotKeyEnabled());
  EXPECT_EQ(model.densityMode(), PanelDensityMode::standard);
  EXPECT_EQ(model.language(), AppLanguage::de);
  EXPECT_FALSE(model.autoCheckUpdates());
  EXPECT_EQ(model.updateFeedURL(), "https://feed.example/manifest.json");
  EXPECT_FALSE(model.isAccessibilityTrusted());
  EXPECT_EQ(model.visibilityStatus(), Status::disabled());
  EXPECT_EQ(model.settingsTab(), SettingsTab::apps);
  EXPECT_EQ(model.editFilter(), EditFilter::all);
  EXPECT_EQ(L10n::current().lang, ResolvedLanguage::de);
  EXPECT_EQ(visibility.activationCount(), 0u);
  EXPECT_EQ(scheduler.pendingBackgroundTaskCount(), 0u);
}

TEST_F(ControlCenterViewModelRefreshTest, RefreshMergesEverySourceAppliesTheLayoutAndScans) {
  setUpEverySource();
  auto& model = makeModel();

  model.refreshAll(true);
  EXPECT_EQ(ids(model.items()),
            (std::vector<std::string>{"com.example.clock", "com.example.weather",
                                      "com.apple.controlcenter", "com.example.notes"}))
      << "the first rebuild happens before the scan answers";
  settle();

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
  EXPECT_EQ(model.items(), expected);
  EXPECT_EQ(model.liveAXSnapshot().size(), 2u);
  // First-seen applications are recorded; the unresolvable remembered one keeps its placement.
  const auto saved = savedLayout();
  EXPECT_EQ(saved.placements.at("com.example.timer"), ItemPlacement::largeCard);
  EXPECT_EQ(saved.placements.at("com.example.lost"), ItemPlacement::largeCard);
  EXPECT_EQ(saved.sortOrders, (std::map<std::string, std::int64_t>{{"com.example.clock", 0},
                                                                   {"com.example.weather", 1},
                                                                   {"com.example.notes", 2},
                                                                   {"com.example.timer", 3}}));
}

TEST_F(ControlCenterViewModelRefreshTest, ItemsArePublishedOnlyWhenTheMergeChangesThem) {
  runAccessory(31, "com.example.weather", "Weather");
  auto& model = makeModel();
  model.refreshAll(false);
  EXPECT_EQ(announcements(ViewModelProperty::items), 1);

  model.refreshAll(false);
  settle();
  EXPECT_EQ(announcements(ViewModelProperty::items), 1) << "an unchanged rebuild announces nothing";

  auto quitting = runAccessory(32, "com.example.timer", "Timer");
  model.refreshAll(false);
  EXPECT_EQ(announcements(ViewModelProperty::items), 2);
  quitting->setTerminated(true);
  model.refreshAll(false);
  EXPECT_EQ(announcements(ViewModelProperty::items), 3);
  EXPECT_EQ(ids(model.items()), std::vector<std::string>{"com.example.weather"})
      << "an application no source reports any more disappears";
  EXPECT_EQ(savedLayout().placements.count("com.example.timer"), 1u) << "its placement stays";
}

TEST_F(ControlCenterViewModelRefreshTest, ScanResultsRebuildOnlyWhenTheSnapshotChanges) {
  runAccessory(30, "com.example.clock", "Clock");
  showStatusItem(30, "12:00");
  auto& model = makeModel();
  model.refreshAll(true);
  settle();
  ASSERT_EQ(model.items().at(0).liveStatusText, "12:00");
  const std::size_t activations = visibility.activationCount();
  clearAnnouncements();

  model.refreshAll(true);  // same snapshot
  settle();
  EXPECT_EQ(announcements(ViewModelProperty::items), 0);
  EXPECT_EQ(scansOf(30), 2u);

  // The next scan sees the item without text: the snapshot replaces the last one as a whole.
  accessibility.addMenuBarExtras(30, {FakeAccessibility::StatusItem{.frame = Rect{1, 2, 3, 4}}});
  model.refreshAll(true);
  settle();
  EXPECT_EQ(model.liveAXSnapshot().at("com.example.clock").liveStatusText, std::nullopt);
  EXPECT_EQ(model.items().at(0).liveStatusText, std::nullopt);
  EXPECT_EQ(announcements(ViewModelProperty::items), 1);
  EXPECT_EQ(visibility.activationCount(), activations) << "hiding is off: nothing to activate";
}

TEST_F(ControlCenterViewModelRefreshTest, ANewLiveTextIsPickedUpWithoutRebuildingFirst) {
  auto& model = modelShowingTheClock();

  // Nothing new to find: the list stays as it is, even though the workspace has changed.
  runAccessory(31, "com.example.weather", "Weather");
  model.refreshLiveStatus();
  settle();
  EXPECT_EQ(scansOf(30), 2u);
  EXPECT_EQ(announcements(ViewModelProperty::items), 0);
  EXPECT_EQ(ids(model.items()), std::vector<std::string>{"com.example.clock"});

  accessibility.addMenuBarExtras(30, {FakeAccessibility::StatusItem{.title = "12:01"}});
  model.refreshLiveStatus();
  settle();
  EXPECT_EQ(announcements(ViewModelProperty::items), 1);
  EXPECT_EQ(model.liveAXSnapshot().at("com.example.clock").liveStatusText, "12:01");
  const auto clock = std::find_if(model.items().begin(), model.items().end(), [](const auto& item) {
    return item.bundleIdentifier == "com.example.clock";
  });
  ASSERT_NE(clock, model.items().end());
  EXPECT_EQ(clock->liveStatusText, "12:01");
}

TEST_F(ControlCenterViewModelRefreshTest, WithoutTrustNoScanStartsAndTheLastSnapshotKeepsCounting) {
  auto& model = modelShowingTheClock();

  accessibility.setTrusted(false);
  model.refreshAll(true);
  settle();

  EXPECT_EQ(scansOf(30), 1u);
  EXPECT_FALSE(model.isAccessibilityTrusted());
  EXPECT_EQ(announcements(ViewModelProperty::isAccessibilityTrusted), 1);
  EXPECT_EQ(model.items().at(0).liveStatusText, "12:00");
  model.refreshAll(true);
  EXPECT_EQ(announcements(ViewModelProperty::isAccessibilityTrusted), 1)
      << "an unchanged trust is not written";
}

TEST_F(ControlCenterViewModelRefreshTest, PanelOpeningScansAtMostEveryTwelveSeconds) {
  runAccessory(30, "com.example.clock", "Clock");
  showStatusItem(30, "12:00");
  auto& model = makeModel();
  model.refreshAll(false);
  settle();

  struct Step {
    double advance;
    std::size_t scansAfterOpening;
  };
  // The first opening scans (none ran yet); then only openings more than 12 s after a scan.
  for (const Step step : {Step{1, 1}, Step{5, 1}, Step{7, 1}, Step{0.5, 2}, Step{12, 2}}) {
    scheduler.advanceBy(step.advance);
    model.refreshIfStaleOnPanelOpen();
    settle();
    EXPECT_EQ(scansOf(30), step.scansAfterOpening) << "at " << scheduler.now();
  }
}

TEST_F(ControlCenterViewModelRefreshTest, PanelOpeningWithAnEmptyListAlwaysRefreshes) {
  accessibility.setTrusted(false);
  auto& model = makeModel();
  model.refreshIfStaleOnPanelOpen();
  EXPECT_TRUE(model.items().empty());

  runAccessory(31, "com.example.weather", "Weather");
  model.refreshIfStaleOnPanelOpen();
  EXPECT_EQ(ids(model.items()), std::vector<std::string>{"com.example.weather"});

  // With a list, an untrusted opening neither rebuilds nor scans.
  runAccessory(32, "com.example.timer", "Timer");
  model.refreshIfStaleOnPanelOpen();
  EXPECT_EQ(model.items().size(), 1u);
}

TEST_F(ControlCenterViewModelRefreshTest,
       SyncHandsPinnedThirdPartyBundlesAndTheTuckedCountToTheEngine) {
  UserLayoutConfig layout;
  layout.isTopBarHidingEnabled = true;
  layout.placements = {{"com.example.pinned", ItemPlacement::pinnedTopBar},
                       {"com.example.card", ItemPlacement::largeCard},
                       {"com.example.stopped", ItemPlacement::hidden}};
  writeLayout(layout);
  runAccessory(30, "com.example.pinned", "Pinned");
  runAccessory(31, "com.example.card", "Card");
  install("com.example.stopped", "Stopped");
  accessibility.setTrusted(false);
  auto& model = makeModel();

  model.refreshAll(true);

  ASSERT_EQ(visibility.activationCount(), 1u);
  const auto& allowed = visibility.activation(0).allowed;
  EXPECT_NE(std::find(allowed.begin(), allowed.end(), "com.example.pinned"), allowed.end());
  EXPECT_EQ(std::find(allowed.begin(), allowed.end(), "com.example.card"), allowed.end());
  visibility.succeed(0);
  EXPECT_EQ(model.visibilityStatus(), Status::disabled()) << "status arrives on the main queue";
  scheduler.runReady();
  EXPECT_EQ(model.visibilityStatus(), Status::active(1));
}

TEST_F(ControlCenterViewModelRefreshTest, EngineStatusReachesTheViewModelAsynchronously) {
  UserLayoutConfig layout;
  layout.isTopBarHidingEnabled = true;
  writeLayout(layout);
  ownBundleURL = "/Users/u/Downloads/Pellora.app";
  auto& model = makeModel();

  model.refreshAll(false);
  EXPECT_EQ(model.visibilityStatus(), Status::disabled());
  scheduler.runReady();
  EXPECT_EQ(model.visibilityStatus(), Status::needsApplicationsFolder());
  EXPECT_FALSE(model.isRunningFromApplications());
}

TEST_F(ControlCenterViewModelRefreshTest, IconsOfNewApplicationsAreDecodedOncePerBatch) {
  runAccessory(30, "com.example.clock", "Clock");
  runAccessory(31, "com.example.weather", "Weather");
  icons->setFileIcon("/Applications/Clock.app", FakeApplicationIconSource::solid(0xff0000ff));
  icons->setFileIcon("/Applications/Weather.app", FakeApplicationIconSource::solid(0xff00ff00));
  accessibility.setTrusted(false);
  auto& model = makeModel();

  model.refreshAll(true);
  EXPECT_EQ(model.iconCache().activePredecodeBatches(), 1);
  int waiterCalls = 0;
  model.prewarmIconsInBackground([&] { ++waiterCalls; });
  EXPECT_EQ(waiterCalls, 0) << "the waiter waits for the running batch";
  settle();

  EXPECT_EQ(waiterCalls, 1);
  EXPECT_EQ(announcements(ViewModelProperty::icons), 1);
  EXPECT_EQ(model.iconCache().icons().size(), 2u);
  const auto clock = model.icon(model.items().at(0));
  EXPECT_EQ(clock->argbPremultiplied.front(), 0xff0000ffu);
  EXPECT_EQ(clock->pointSize, 36);

  model.refreshAll(true);  // nothing new to decode
  EXPECT_EQ(model.iconCache().activePredecodeBatches(), 0);
  EXPECT_EQ(icons->drawnLocations().size(), 2u);
}

TEST_F(ControlCenterViewModelRefreshTest, PendingWorkDoesNothingOnceTheViewModelIsGone) {
  runAccessory(30, "com.example.clock", "Clock");
  showStatusItem(30, "12:00");
  auto& model = makeModel();
  model.refreshAll(true);
  model.showToast("bye");
  model.startPermissionPolling();
  model.requestAccessibilityPermission();
  model.notifyPanelLayoutChanged();
  bool layoutCallback = false;
  model.onPanelLayoutChanged = [&] { layoutCallback = true; };

  makeModel();  // replaces the first view model while its scan, icons and timers are pending
  settle();
  scheduler.advanceBy(10);

  EXPECT_FALSE(layoutCallback);
  EXPECT_TRUE(this->model().items().empty());
  EXPECT_EQ(scheduler.pendingMainTaskCount(), 0u) << "the timer and the toast were cancelled";
}

}  // namespace
}  // namespace pellora::testing
