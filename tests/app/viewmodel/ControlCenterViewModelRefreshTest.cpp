/*
 * Checks how the control-center view model starts and refreshes. Creation only reads settings from
 * the layout file, with no discovery, engine activation or background work. refreshAll hands the
 * pinned bundles and a tucked count to the visibility fake. The engine's status only reaches the
 * model when the scheduler runs its main-queue tasks. Work still pending when a model is replaced
 * by makeModel must do nothing.
 */
#include <gtest/gtest.h>

#include "ViewModelFixture.h"

namespace pellora::testing {
namespace {

using Status = VisibilityEngineStatus;

class ControlCenterViewModelRefreshTest : public ViewModelFixture {};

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
  // A running accessory is present, yet creation must not list it.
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
  // The global localisation follows the stored language as soon as the model exists.
  EXPECT_EQ(L10n::current().lang, ResolvedLanguage::de);
  EXPECT_EQ(visibility.activationCount(), 0u);
  // No refresh has been asked for, so nothing may be queued on the background queue.
  EXPECT_EQ(scheduler.pendingBackgroundTaskCount(), 0u);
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
  // Completing the activation alone does not change the model until the main-queue task runs.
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

  // From Downloads with hiding on, even a refresh without a scan ends with the engine asking to be
  // installed into the applications folder.
  model.refreshAll(false);
  EXPECT_EQ(model.visibilityStatus(), Status::disabled());
  scheduler.runReady();
  EXPECT_EQ(model.visibilityStatus(), Status::needsApplicationsFolder());
  EXPECT_FALSE(model.isRunningFromApplications());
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
  // The callback is attached after notifyPanelLayoutChanged, so any deferred delivery of that
  // notice would reach it; the test expects none.
  model.onPanelLayoutChanged = [&] { layoutCallback = true; };

  makeModel();  // replaces the first view model while its scan, icons and timers are pending
  settle();
  scheduler.advanceBy(10);

  EXPECT_FALSE(layoutCallback);
  EXPECT_TRUE(this->model().items().empty());
  // The toast's timer and the permission polling were both cancelled on replacement, leaving no
  // main-queue tasks.
  EXPECT_EQ(scheduler.pendingMainTaskCount(), 0u) << "the timer and the toast were cancelled";
}

}  // namespace
}  // namespace pellora::testing
