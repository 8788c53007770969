/*
 * Drives the control-center view model through its user actions against the fakes of
 * ViewModelFixture, then checks the effects on those fakes, on the layout file and on property
 * announcements. The actions covered are zone moves, renaming, settings, density, hiding,
 * triggering and quitting items, and preview fixtures. Each test builds a model with makeModel and
 * runs queued work with settle or scheduler.advanceBy before asserting. Visibility activations,
 * workspace opens, accessibility prompts and actions, and saved layout bytes show what each action
 * reached. refreshedModel fixes the start-up order the item tests rely on: write the layout,
 * refresh, complete the latest activation, deliver its status, then forget the announcements so
 * far.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "ViewModelFixture.h"
#include "core/discovery/AccessibilityStatusScanner.h"

namespace pellora::testing {
namespace {

using Ids = std::vector<std::string>;
using Status = VisibilityEngineStatus;

constexpr const char* kA = "com.example.a";
constexpr const char* kB = "com.example.b";
constexpr const char* kC = "com.example.c";
constexpr const char* kD = "com.example.d";

// Four running menu bar applications with stored placements and orders, hiding switched on and
// the program in /Applications, so that every synchronisation that changes the pinned set
// reaches the visibility service.
class ControlCenterViewModelActionsTest : public ViewModelFixture {
 protected:
  // The numbers passed to runAccessory tie each application to later calls: 33 is Delta's in
  // addMenuBarExtras(33, ...) and 30 is Alpha's in showStatusItem and scansOf. Accessibility
  // starts untrusted, so triggering takes the permission path unless a test trusts it. The layout
  // is only written by refreshedModel, so tests that skip it write their own.
  ControlCenterViewModelActionsTest() {
    initialLayout.isTopBarHidingEnabled = true;
    initialLayout.placements = {{kA, ItemPlacement::largeCard},
                                {kB, ItemPlacement::circleButton},
                                {kC, ItemPlacement::hidden},
                                {kD, ItemPlacement::pinnedTopBar}};
    initialLayout.sortOrders = {{kA, 0}, {kB, 1}, {kC, 2}, {kD, 3}};
    runAccessory(30, kA, "Alpha");
    // Bravo's handle is kept so the quitting test can count its termination requests and then mark
    // it as terminated.
    bravo = runAccessory(31, kB, "Bravo");
    runAccessory(32, kC, "Charlie");
    runAccessory(33, kD, "Delta");
    accessibility.setTrusted(false);
  }

  // A view model over the initial layout after its first refresh, with its allow-list in force.
  ControlCenterViewModel& refreshedModel() {
    writeLayout(initialLayout);
    auto& vm = makeModel();
    vm.refreshAll(true);
    settle();
    // Completes the most recent activation that refreshAll queued, and the second settle delivers
    // its status, so the allow-list is in force before the test starts; with no activation, count
    // - 1 would wrap.
    visibility.succeed(visibility.activationCount() - 1);
    settle();
    // Clears earlier announcements so each test counts only the ones its own calls cause.
    clearAnnouncements();
    return vm;
  }

  // Looks the item up in the model's current list at call time; a missing ID throws out_of_range
  // carrying that ID, so the test fails with the bundle named.
  const MenuBarAppItem& itemOf(const std::string& bundleID) {
    for (const auto& each : model().items()) {
      if (each.bundleIdentifier == bundleID) {
        return each;
      }
    }
    throw std::out_of_range(bundleID);
  }

  // Reads only the latest activation, so it must be called after at least one has happened.
  bool lastActivationAllows(const std::string& bundleID) const {
    const auto& allowed = visibility.activation(visibility.activationCount() - 1).allowed;
    return std::find(allowed.begin(), allowed.end(), bundleID) != allowed.end();
  }

  UserLayoutConfig initialLayout;
  std::shared_ptr<FakeRunningApplication> bravo;
};

// Bravo starts as a circle button, so this move changes the pinned set; exactly one new activation
// must follow and allow Bravo. With Delta already pinned, that makes two pinned items.
TEST_F(ControlCenterViewModelActionsTest, MovingIntoThePinnedZoneSynchronisesTheTopBar) {
  auto& vm = refreshedModel();
  const std::size_t activations = visibility.activationCount();
  vm.moveItemToZone(kB, KanbanZone::pinned);
  ASSERT_EQ(visibility.activationCount(), activations + 1);
  EXPECT_TRUE(lastActivationAllows(kB));
  EXPECT_EQ(vm.pinnedTopBarItems().size(), 2u);
}

// Ending a rename by cancelling or by closing the settings clears both the bundle ID and the
// draft. The unchanged layout bytes show that the "Unsaved" draft is never committed.
TEST_F(ControlCenterViewModelActionsTest, CancellingOrClosingTheSettingsEndsARename) {
  auto& vm = refreshedModel();
  const std::string before = layoutBytes();
  int closed = 0;
  vm.onCloseSettingsWindow = [&] { ++closed; };

  vm.beginRenaming(itemOf(kB));
  vm.cancelRename();
  EXPECT_EQ(vm.renamingBundleID(), std::nullopt);
  EXPECT_EQ(vm.renameDraftText(), "");

  vm.beginRenaming(itemOf(kB));
  vm.renameDraftText.set("Unsaved");
  vm.closeSettings();
  EXPECT_EQ(vm.renamingBundleID(), std::nullopt);
  EXPECT_EQ(vm.renameDraftText(), "");
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(layoutBytes(), before);
}

TEST_F(ControlCenterViewModelActionsTest, OpeningTheSettingsDismissesThePanelFirst) {
  auto& vm = refreshedModel();
  std::vector<std::string> calls;
  vm.onDismissPanel = [&] { calls.emplace_back("dismiss"); };
  // Records the tab by its raw value, so the expected sequence below reads "open apps" for the
  // default tab.
  vm.onOpenSettingsWindow = [&](SettingsTab tab) {
    calls.push_back("open " + std::string(rawValue(tab)));
  };

  // The call without an argument opens the apps tab. The two appearance calls check that an
  // unchanged tab still dismisses and reopens.
  vm.openSettings();
  vm.openSettings(SettingsTab::appearance);
  vm.openSettings(SettingsTab::appearance);

  EXPECT_EQ(calls, (Ids{"dismiss", "open apps", "dismiss", "open appearance", "dismiss",
                        "open appearance"}));
  EXPECT_EQ(vm.settingsTab(), SettingsTab::appearance);
  // The default tab is apps and the second appearance call changes nothing, so only the first
  // switch to appearance announces.
  EXPECT_EQ(announcements(ViewModelProperty::settingsTab), 1)
      << "the tab is written only when it changes";
}

TEST_F(ControlCenterViewModelActionsTest, SettingsArePublishedAndSavedNowOrLater) {
  // savedNow tells whether the change is already on disk before the queued write runs. stored is
  // checked against the store's in-memory config, the file now, and the file after settle.
  struct Case {
    const char* name;
    std::function<void(ControlCenterViewModel&)> change;
    ViewModelProperty property;
    bool savedNow;
    std::function<bool(const UserLayoutConfig&)> stored;
  };
  // Only the feed URL cases are written at once; all others wait for the queued write. The feed
  // case also shows that surrounding spaces and the newline are trimmed. From the default density,
  // one cycle lands on compact.
  const std::vector<Case> cases = {
      {"hiding", [](auto& vm) { vm.setTopBarHidingEnabled(false); },
       ViewModelProperty::isTopBarHidingEnabled, false,
       [](const auto& c) { return !c.isTopBarHidingEnabled; }},
      {"language", [](auto& vm) { vm.setLanguage(AppLanguage::fr); }, ViewModelProperty::language,
       false, [](const auto& c) { return c.language == AppLanguage::fr; }},
      {"icon", [](auto& vm) { vm.setStatusIconName("tray.full.fill"); },
       ViewModelProperty::statusIconName, false,
       [](const auto& c) { return c.statusIconName == "tray.full.fill"; }},
      {"hot key", [](auto& vm) { vm.setHotKeyEnabled(false); }, ViewModelProperty::hotKeyEnabled,
       false, [](const auto& c) { return !c.hotKeyEnabled; }},
      {"density", [](auto& vm) { vm.setDensityMode(PanelDensityMode::standard); },
       ViewModelProperty::densityMode, false,
       [](const auto& c) { return c.densityMode == PanelDensityMode::standard; }},
      {"cycle", [](auto& vm) { vm.cycleDensityMode(); }, ViewModelProperty::densityMode, false,
       [](const auto& c) { return c.densityMode == PanelDensityMode::compact; }},
      {"inactive", [](auto& vm) { vm.setShowInactiveApps(true); },
       ViewModelProperty::showInactiveApps, false,
       [](const auto& c) { return c.showInactiveApps; }},
      {"auto check", [](auto& vm) { vm.setAutoCheckUpdates(false); },
       ViewModelProperty::autoCheckUpdates, false,
       [](const auto& c) { return !c.autoCheckUpdates; }},
      {"feed", [](auto& vm) { vm.setUpdateFeedURL("  https://feed.example/m.json\n"); },
       ViewModelProperty::updateFeedURL, true,
       [](const auto& c) { return c.updateFeedURL == "https://feed.example/m.json"; }},
      {"feed reset", [](auto& vm) { vm.resetUpdateFeedURL(); }, ViewModelProperty::updateFeedURL,
       true,
       [](const auto& c) { return c.updateFeedURL == UserLayoutConfig::defaultUpdateFeedURL(); }},
  };
  // Each case writes a fresh layout with hiding on and an old feed URL and builds a new model, so
  // every change differs from what is stored and announces exactly once.
  for (const auto& testCase : cases) {
    UserLayoutConfig layout;
    layout.isTopBarHidingEnabled = true;
    layout.updateFeedURL = "https://old.example/m.json";
    writeLayout(layout);
    auto& vm = makeModel();

    testCase.change(vm);
    EXPECT_EQ(announcements(testCase.property), 1) << testCase.name;
    EXPECT_TRUE(testCase.stored(vm.layoutStore().config())) << testCase.name;
    EXPECT_EQ(testCase.stored(savedLayout()), testCase.savedNow) << testCase.name;
    settle();
    EXPECT_TRUE(testCase.stored(savedLayout())) << testCase.name << " after the queued write";
  }
}

// The order is standard, then miniIcons, then compact. The width follows the mode: 384 for
// standard and 348 for miniIcons.
TEST_F(ControlCenterViewModelActionsTest, DensityCyclesThroughTheThreeModesAndResizesThePanel) {
  auto& vm = refreshedModel();
  vm.setDensityMode(PanelDensityMode::standard);
  EXPECT_EQ(vm.preferredPanelWidth(), 384);
  vm.cycleDensityMode();
  EXPECT_EQ(vm.densityMode(), PanelDensityMode::miniIcons);
  EXPECT_EQ(vm.preferredPanelWidth(), 348);
  vm.cycleDensityMode();
  EXPECT_EQ(vm.densityMode(), PanelDensityMode::compact);
}

TEST_F(ControlCenterViewModelActionsTest, EnablingHidingOutsideApplicationsWarnsButStillSaves) {
  struct Case {
    const char* location;
    bool preview;
    std::optional<std::string> toast;
  };
  // A toast only appears when the program runs outside /Applications and not in preview mode. In
  // all three cases hiding is switched on and saved after the queued write.
  const std::vector<Case> cases = {
      {"/Users/u/Downloads/Pellora.app", false, "Install Pellora to hide top-bar icons"},
      {"/Applications/Pellora.app", false, std::nullopt},
      {"/Users/u/Downloads/Pellora.app", true, std::nullopt},
  };
  for (const auto& testCase : cases) {
    writeLayout(UserLayoutConfig{});
    ownBundleURL = testCase.location;
    auto& vm = makeModel();
    if (testCase.preview) {
      vm.loadPreviewFixture({}, {}, AppLanguage::en);
    }
    vm.setTopBarHidingEnabled(true);
    EXPECT_EQ(vm.toastMessage(), testCase.toast) << testCase.location;
    EXPECT_TRUE(vm.isTopBarHidingEnabled());
    settle();
    EXPECT_TRUE(savedLayout().isTopBarHidingEnabled);
  }
}

TEST_F(ControlCenterViewModelActionsTest, AnUnreadableLayoutIsToldOnceAsAToast) {
  // A named pipe at the layout path makes the file unreadable to the store. The check below that
  // it is still a FIFO shows the model never replaced it.
  std::filesystem::create_directories(layoutFile.parent_path());
  ASSERT_EQ(::mkfifo(layoutFile.c_str(), 0600), 0);
  auto& vm = makeModel();
  vm.setLanguage(AppLanguage::en);
  vm.showLayoutNoticeOnce();
  EXPECT_EQ(vm.toastMessage(), "Can't read the layout file; changes last until Pellora quits");
  // Ten seconds let the first toast expire, so the second call proves the notice is not shown
  // again rather than still being on screen.
  scheduler.advanceBy(10);
  vm.showLayoutNoticeOnce();
  EXPECT_EQ(vm.toastMessage(), std::nullopt) << "said once";
  EXPECT_TRUE(std::filesystem::is_fifo(layoutFile));

  std::filesystem::remove(layoutFile);
  writeLayout(UserLayoutConfig{});
  // A new model over a regular file has nothing to report, so the notice stays silent.
  makeModel().showLayoutNoticeOnce();
  EXPECT_EQ(model().toastMessage(), std::nullopt) << "nothing to tell about a readable file";
}

// Without permission, triggering an item does three things: it dismisses the panel, it asks for
// Accessibility and opens its settings URL, and it opens the application itself. It also announces
// the trust flag even though the value stays false.
TEST_F(ControlCenterViewModelActionsTest,
       PressingWithoutPermissionAsksForItAndOpensTheApplication) {
  auto& vm = refreshedModel();
  int dismissed = 0;
  vm.onDismissPanel = [&] { ++dismissed; };

  vm.triggerItem(itemOf(kA));

  EXPECT_EQ(dismissed, 1);
  EXPECT_FALSE(vm.isAccessibilityTrusted());
  EXPECT_EQ(announcements(ViewModelProperty::isAccessibilityTrusted), 1)
      << "written even though it was false";
  EXPECT_EQ(vm.toastMessage(), "Grant Accessibility to pop open native menus");
  EXPECT_EQ(accessibility.promptCount(), 1);
  EXPECT_EQ(workspace.openedURLs(),
            Ids{std::string(AccessibilityStatusScanner::accessibilitySettingsURL)});
  ASSERT_EQ(workspace.openedApplications().size(), 1u);
  EXPECT_EQ(workspace.openedApplications()[0].url, "/Applications/Alpha.app");
}

// The openMainWindow kind skips the permission path entirely: no prompt and no toast, only the
// dismiss and the application open.
TEST_F(ControlCenterViewModelActionsTest, MainWindowRequestsOpenTheApplicationWithoutAToast) {
  auto& vm = refreshedModel();
  int dismissed = 0;
  vm.onDismissPanel = [&] { ++dismissed; };
  vm.triggerItem(itemOf(kB), TriggerKind::openMainWindow);
  EXPECT_EQ(dismissed, 1);
  EXPECT_EQ(vm.toastMessage(), std::nullopt);
  EXPECT_EQ(accessibility.promptCount(), 0);
  ASSERT_EQ(workspace.openedApplications().size(), 1u);
  EXPECT_EQ(workspace.openedApplications()[0].url, "/Applications/Bravo.app");
}

TEST_F(ControlCenterViewModelActionsTest, PressingAVisibleItemWithPermissionPressesItsStatusItem) {
  // The status item frame below, 30 by 22 at x 1000 and y 2, lies inside the top of this 1440 by
  // 900 screen.
  screens.setScreens({{{0, 0, 1440, 900}, {0, 0, 1440, 876}}});
  const auto node =
      accessibility
          .addMenuBarExtras(33, {FakeAccessibility::StatusItem{.frame = Rect{1000, 2, 30, 22}}})
          .front();
  // Delta's single menu bar extra offers only AXPress and succeeds, so a correct trigger performs
  // exactly that one action.
  accessibility.setActions(node, {"AXPress"}, AccessibilityError::success);
  auto& vm = refreshedModel();
  // Trust is granted only after the refresh, so the refresh itself ran untrusted.
  accessibility.setTrusted(true);
  int dismissed = 0;
  vm.onDismissPanel = [&] { ++dismissed; };

  vm.triggerItem(itemOf(kD));  // pinned: already in the menu bar
  settle();

  EXPECT_EQ(dismissed, 1);
  ASSERT_EQ(accessibility.performedActions().size(), 1u);
  EXPECT_EQ(accessibility.performedActions()[0], (std::pair{node, std::string("AXPress")}));
  EXPECT_EQ(vm.toastMessage(), std::nullopt);
  EXPECT_TRUE(workspace.openedApplications().empty());
}

TEST_F(ControlCenterViewModelActionsTest, QuittingAnItemRefreshesWithoutAScanAShortWhileLater) {
  // Giving Alpha a visible status item means a scan of application 30 would be counted by scansOf
  // below.
  showStatusItem(30, "12:00");
  auto& vm = refreshedModel();
  accessibility.setTrusted(true);

  // The list is refreshed between 0.3 and 0.4 seconds after the quit request. At 0.3 s Bravo is
  // still listed, and by 0.4 s it is gone. That refresh keeps the trust flag and starts no scan.
  vm.terminateItem(itemOf(kB));
  EXPECT_EQ(bravo->terminationRequests(), 1);
  bravo->setTerminated(true);  // the application quits
  scheduler.advanceBy(0.3);
  EXPECT_EQ(ids(vm.items()), (Ids{kA, kB, kC, kD}));
  scheduler.advanceBy(0.1);
  EXPECT_EQ(ids(vm.items()), (Ids{kA, kC, kD}));
  EXPECT_TRUE(vm.isAccessibilityTrusted());
  settle();
  EXPECT_EQ(scansOf(30), 0u);
}

TEST_F(ControlCenterViewModelActionsTest, PreviewFixtureShowsTheGivenItemsAndIconsAsTheyAre) {
  // The Downloads location would normally warn, yet preview mode reports running from
  // /Applications below.
  ownBundleURL = "/Users/u/Downloads/Pellora.app";
  auto& vm = makeModel();
  // Hover state set before loading must be cleared by the fixture.
  vm.hoveredBundleID.set(kA);
  vm.hoveredControlID.set("search");
  const std::string before = layoutBytes();
  const std::vector<MenuBarAppItem> fixture = {
      {.bundleIdentifier = "com.apple.wifi",
       .displayName = "Wi-Fi",
       .isRunning = true,
       .isSystemItem = true,
       .placement = ItemPlacement::largeCard,
       .sortOrder = 9},
      {.bundleIdentifier = "com.sample.z",
       .displayName = "Z",
       .isRunning = true,
       .placement = ItemPlacement::hidden,
       .sortOrder = 5},
      {.bundleIdentifier = "com.sample.y",
       .displayName = "Y",
       .isRunning = false,
       .placement = ItemPlacement::circleButton},
      {.bundleIdentifier = "com.sample.x",
       .displayName = "X",
       .isRunning = true,
       .placement = ItemPlacement::pinnedTopBar},
  };
  const auto icon =
      std::make_shared<const IconBitmap>(FakeApplicationIconSource::solid(0xff123456));

  // Only com.sample.z gets an icon, so the cache holds exactly one entry and the other items have
  // none.
  vm.loadPreviewFixture(fixture, {{"com.sample.z", icon}}, AppLanguage::ko);

  EXPECT_TRUE(vm.isPreviewFixtureMode());
  EXPECT_EQ(vm.items(), fixture) << "no merge and no layout";
  EXPECT_EQ(vm.language(), AppLanguage::ko);
  EXPECT_EQ(L10n::current().lang, ResolvedLanguage::ko);
  EXPECT_EQ(vm.icon(fixture[1]), icon);
  EXPECT_EQ(vm.iconCache().icons().size(), 1u);
  EXPECT_TRUE(vm.isAccessibilityTrusted());
  EXPECT_TRUE(vm.isTopBarHidingEnabled());
  // Two items are running and not pinned: the Wi-Fi system item and Z. Y is not running and X is
  // pinned, so the tucked count is 2.
  EXPECT_EQ(vm.visibilityStatus(), Status::active(2)) << "running items that hide, system too";
  EXPECT_TRUE(vm.isPanelPresented());
  EXPECT_EQ(vm.hoveredBundleID(), std::nullopt);
  EXPECT_EQ(vm.hoveredControlID(), std::nullopt);
  EXPECT_TRUE(vm.isRunningFromApplications());
  settle();
  EXPECT_EQ(layoutBytes(), before);
}

}  // namespace
}  // namespace pellora::testing
