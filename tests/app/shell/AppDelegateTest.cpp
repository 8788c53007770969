/*
 * Tests `AppDelegate`'s launch, its handling of later instances, memory release, debouncing of
 * refreshes, and teardown, all on the fixture's fakes with virtual time. Tests read the effects
 * from journal order, log lines, the fake host's windows and view-model state. `advanceBy`,
 * `runReady` and `settle` decide which queued work has run at each check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "AppDelegateFixture.h"
#include "support/TemporaryDirectory.h"

namespace pellora::testing {
namespace {

using Launch = AppDelegateFixture;

TEST_F(Launch, StepsRunInOrder) {
  launch();
  const Journal expected{"host.accessory",
                         "host.beginActivity:Interactive menu bar control center",
                         "host.createSettingsWindow",
                         "host.createStatusItem",
                         "statusItem.setImage",
                         "statusItem.setToolTip",
                         "host.createPanel",
                         "observer.observe"};
  EXPECT_EQ(journal, expected);
  EXPECT_EQ(host.statusItem->toolTip, "Pellora (Left-click for panel, Right-click for menu)");
  // The panel is made 88 points wider than the preferred width, and 388 high.
  EXPECT_EQ(host.createdPanelSize.width, model().preferredPanelWidth() + 88);
  EXPECT_EQ(host.createdPanelSize.height, 388);
  EXPECT_EQ(hotKeys.registeredHotKeys().size(), 1u);
  EXPECT_TRUE(model().onDismissPanel && model().onMeasuredCardSizeChanged &&
              model().onQuitRequested && model().onHotKeyEnabledChanged);
  // The layout callback stays unset, so size changes reach the panel only through the measured
  // card size.
  EXPECT_FALSE(model().onPanelLayoutChanged) << "the panel follows the measured size instead";
}

TEST_F(Launch, FirstRefreshComesBeforeTheWarmUpAndSettingsArePreparedAfterTheIcons) {
  launch();
  EXPECT_EQ(model().items().size(), 1u) << "the first refresh ran during the launch";
  EXPECT_EQ(journal.back(), "observer.observe") << "nothing is warmed up before the icons";
  settle();
  EXPECT_EQ(refreshes(), 1u);
  // `settle` runs the panel warm-up. The settings prewarm waits 0.2 seconds: none has run at 0.19,
  // and one has run at 0.20, after the panel's.
  const auto warmUp = indexIn("panel.prewarmGPU");
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "settings.prewarm"), 0);
  scheduler.advanceBy(0.19);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "settings.prewarm"), 0);
  scheduler.advanceBy(0.01);
  EXPECT_GT(indexIn("settings.prewarm"), warmUp);
}

TEST_F(Launch, AutomaticUpdateCheckIsScheduled) {
  launch();
  settle();
  // No update request goes out before 8 seconds of virtual time; after that, exactly one does.
  EXPECT_TRUE(http.dataCalls.empty());
  scheduler.advanceBy(8);
  settle();
  EXPECT_EQ(http.dataCalls.size(), 1u);
}

TEST_F(Launch, WithoutATrayTheStatusItemIsMissingAndTheShortcutStillOpensThePanel) {
  host.hasTray = false;
  launch();
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{
                "[Pellora] Nothing on this desktop shows the status icon (no tray, or Pellora is "
                "the only tray host): the panel opens with the shortcut, by starting Pellora "
                "again or with \"Pellora --toggle-panel\""}));
  EXPECT_FALSE(model().isStatusItemShown()) << "the status card says so";
  // The press queues the showing, and `runReady` runs it. Without a status item there is no
  // anchor.
  hotKeys.press(GlobalHotKeyManager::kDefaultKeyCode, GlobalHotKeyManager::kDefaultModifiers);
  scheduler.runReady();
  ASSERT_EQ(host.panel->shows.size(), 1u);
  EXPECT_EQ(host.panel->shows[0].anchor, std::nullopt);
  EXPECT_TRUE(model().isPanelPresented());
}

TEST_F(Launch, ATrayThatStartsLaterShowsTheStatusItemAndTheCardFollows) {
  launch();
  ASSERT_TRUE(model().isStatusItemShown());
  EXPECT_TRUE(log.lines().empty());

  host.statusItem->shown = false;
  // Reporting the same state a second time adds no log line.
  host.statusItem->onShownChanged();
  EXPECT_FALSE(model().isStatusItemShown()) << "the tray ended";
  host.statusItem->onShownChanged();
  EXPECT_EQ(log.lines().size(), 1u) << "one line for one change";

  host.statusItem->shown = true;
  host.statusItem->onShownChanged();
  EXPECT_TRUE(model().isStatusItemShown()) << "a tray started";
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[1], "[Pellora] A tray appeared: the status icon is shown");
}

TEST_F(Launch, AStatusItemNobodyShowsAtLaunchIsSaidOnce) {
  // The status item reports itself unseen before launch, which gives exactly one log line.
  host.statusItemShown = false;
  launch();
  EXPECT_FALSE(model().isStatusItemShown());
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(Launch, AShortcutTheDesktopRefusesLaterIsLoggedOnceAndTheRowSaysHowToBindOne) {
  launch();
  ASSERT_TRUE(model().isGlobalShortcutAvailable()) << "registered, the answer still to come";
  // A refusal that settles after registration makes the shortcut unavailable and logs it. A later
  // success makes it available again without a new line.
  hotKeys.settle(false, "the desktop portal offers no global shortcuts (no such interface)");
  EXPECT_FALSE(model().isGlobalShortcutAvailable());
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "[Pellora] No global shortcut: the desktop portal offers no global "
                             "shortcuts (no such interface)"}));
  hotKeys.settle(true, "Alt+Super+B");
  EXPECT_TRUE(model().isGlobalShortcutAvailable()) << "bound after all (the user agreed)";
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(Launch, AShortcutTakenAtOnceIsUnavailableToo) {
  hotKeys.setRegisterStatus(HotKeyEventManager::kHotKeyExists);
  launch();
  EXPECT_FALSE(model().isGlobalShortcutAvailable());
}

using LaterStart = AppDelegateFixture;

TEST_F(LaterStart, RequestsOfLaterStartsActOnThisInstance) {
  launch();
  settle();
  // Two toggles open and close the panel, and `activate` toggles as well. Showing settings closes
  // the panel, and `quit` ends with the host terminating.
  delegate().handle(InstanceRequest::togglePanel);
  EXPECT_TRUE(model().isPanelPresented());
  delegate().handle(InstanceRequest::togglePanel);
  EXPECT_FALSE(model().isPanelPresented());
  delegate().handle(InstanceRequest::activate);
  EXPECT_TRUE(model().isPanelPresented()) << "a plain later start toggles too";

  delegate().handle(InstanceRequest::showSettings);
  EXPECT_TRUE(host.settings->visible);
  EXPECT_FALSE(model().isPanelPresented()) << "the settings window replaces the panel";

  delegate().handle(InstanceRequest::quit);
  EXPECT_EQ(journal.back(), "host.terminate");
}

using MemoryRelease = AppDelegateFixture;

long releases(const Journal& journal) {
  return std::count(journal.begin(), journal.end(), "host.releaseUnusedMemory");
}

TEST_F(MemoryRelease, FollowsTheWarmUpAndEachClosedWindowOnceTheClosingIsDone) {
  launch();
  settle();
  // After the settings prewarm delay, one release follows the prewarm.
  scheduler.advanceBy(AppDelegate::kSettingsPrewarmDelay);
  settle();
  ASSERT_EQ(releases(journal), 1);
  EXPECT_GT(indexIn("host.releaseUnusedMemory"), indexIn("settings.prewarm"));

  delegate().showPanel();
  settle();
  EXPECT_EQ(releases(journal), 1) << "opening frees nothing";
  // Escape closes the panel, but the release waits for the next `runReady`, after the closing is
  // done.
  host.panel->onEscapePressed();
  EXPECT_EQ(releases(journal), 1) << "not in the middle of the closing";
  scheduler.runReady();
  EXPECT_EQ(releases(journal), 2);

  // Both the panel and the settings window close before the queued work runs, and the two give a
  // single release; `settle` adds none.
  model().isSettingsWindowVisible.setIfChanged(true);
  delegate().showPanel();
  settle();
  host.panel->onOutsideClick();
  model().isSettingsWindowVisible.setIfChanged(false);
  scheduler.runReady();
  EXPECT_EQ(releases(journal), 3) << "two windows closed in one pass give one release";
  settle();
  EXPECT_EQ(releases(journal), 3);
}

using Debounce = AppDelegateFixture;

TEST_F(Debounce, TenChangesInABurstGiveOneRefreshHalfASecondAfterTheLast) {
  launch();
  settle();
  const auto before = refreshes();
  // Ten changes 0.04 seconds apart span 0.36 seconds. The refresh is due 0.5 seconds after the
  // tenth: none at 0.49, one at 0.50, and none more over the next 5 seconds.
  for (int change = 0; change < 10; ++change) {
    observer.announceChange();
    if (change < 9) {
      scheduler.advanceBy(0.04);
    }
  }
  // The observer may report from any thread; the delegate moves to the main queue first.
  scheduler.runReady();
  scheduler.advanceBy(0.49);
  settle();
  EXPECT_EQ(refreshes(), before) << "not before half a second after the last change";
  scheduler.advanceBy(0.01);
  settle();
  EXPECT_EQ(refreshes(), before + 1);
  scheduler.advanceBy(5);
  settle();
  EXPECT_EQ(refreshes(), before + 1);
}

using Teardown = AppDelegateFixture;

TEST_F(Teardown, StepsRunInOrderAndThePendingWriteReachesTheFile) {
  launch();
  settle();
  // The layout change is queued asynchronously, so it is still pending when the teardown begins.
  model().layoutStore().updateAsync(
      [](UserLayoutConfig& config) { config.showInactiveApps = true; });
  // The sentinel values differ from the expected ones, so the checks also show that `onEnd`
  // actually ran.
  std::size_t hotKeysWhenObservationEnded = 99;
  bool writtenWhenObservationEnded = true;
  observer.onEnd = [&] {
    hotKeysWhenObservationEnded = hotKeys.registeredHotKeys().size();
    writtenWhenObservationEnded =
        std::filesystem::exists(layoutFile) &&
        readFile(layoutFile).find("\"showInactiveApps\": true") != std::string::npos;
  };
  journal.clear();
  delegate().applicationWillTerminate();
  // Only the activity's end and the observer's end reach the journal during the teardown.
  EXPECT_EQ(journal, (Journal{"host.endActivity:7", "observer.end"}));
  EXPECT_EQ(hotKeysWhenObservationEnded, 0u) << "the shortcut goes before the observation";
  EXPECT_FALSE(writtenWhenObservationEnded) << "the write is flushed after the observation ends";
  ASSERT_TRUE(std::filesystem::exists(layoutFile));
  EXPECT_NE(readFile(layoutFile).find("\"showInactiveApps\": true"), std::string::npos);

  journal.clear();
  // A second call adds nothing to the journal.
  delegate().applicationWillTerminate();
  EXPECT_TRUE(journal.empty()) << "the teardown runs once";
}

}  // namespace
}  // namespace pellora::testing
