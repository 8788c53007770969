/*
 * Tests how the app delegate opens, closes and sizes the panel, through the fixture's host,
 * workspace, hot keys, screens and scheduler. The Dismissals fixture opens the panel over an
 * active editor and then marks the editor inactive. Each dismissal test can then count whether
 * closing the panel activates the editor again. The MeasuredSize fixture only launches and
 * settles. Its tests feed card sizes to the delegate or the view model and compare the resulting
 * panel sizes and the chosen screen.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AppDelegateFixture.h"

namespace pellora::testing {
namespace {

// The application that was in front when the panel opened, and what brings it back.
class Dismissals : public AppDelegateFixture {
 public:
  void SetUp() override {
    // The editor must be active before launch and showPanel so that it is the application that was
    // in front when the panel opened.
    editor = workspace.addRunning({.pid = 50,
                                   .bundleIdentifier = "com.example.Editor",
                                   .bundleURL = "/Applications/Editor.app",
                                   .localizedName = "Editor",
                                   .activationPolicy = ActivationPolicy::regular});
    editor->setActive(true);
    launch();
    settle();
    delegate().showPanel();
    // The panel took the front.
    editor->setActive(false);
  }
  // Runs the tasks that are ready after the press, so anything it posted has happened before the
  // test checks.
  void pressShortcut() {
    hotKeys.press(GlobalHotKeyManager::kDefaultKeyCode, GlobalHotKeyManager::kDefaultModifiers);
    scheduler.runReady();
  }

  std::shared_ptr<FakeRunningApplication> editor;
};

// One way of closing the panel; `restores` says whether it activates the previous application
// once.
struct Dismissal {
  std::string name;
  std::function<void(Dismissals&)> act;
  bool restores;
};

class WhichDismissalsRestore : public Dismissals,
                               public ::testing::WithParamInterface<Dismissal> {};

TEST_P(WhichDismissalsRestore, ThePreviousApplication) {
  ASSERT_TRUE(host.panel->visible);
  // Counted as a difference, so activations made during SetUp don't matter.
  const int before = editor->activations();
  GetParam().act(*this);
  EXPECT_FALSE(host.panel->visible);
  EXPECT_FALSE(model().isPanelPresented());
  // A restoring dismissal activates the editor exactly once; any other leaves the count unchanged.
  EXPECT_EQ(editor->activations() - before, GetParam().restores ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WhichDismissalsRestore,
    ::testing::Values(
        Dismissal{"Escape", [](Dismissals& fixture) { fixture.host.panel->onEscapePressed(); },
                  true},
        Dismissal{"SecondStatusItemClick",
                  [](Dismissals& fixture) { fixture.host.statusItem->onClick(false); }, true},
        Dismissal{"StatusItemClickReachingThePanel",
                  [](Dismissals& fixture) { fixture.host.panel->onStatusItemClick(false); }, true},
        Dismissal{"Shortcut", [](Dismissals& fixture) { fixture.pressShortcut(); }, true},
        Dismissal{"OutsideClick", [](Dismissals& fixture) { fixture.host.panel->onOutsideClick(); },
                  false},
        Dismissal{"ViewModelDismiss", [](Dismissals& fixture) { fixture.model().onDismissPanel(); },
                  false},
        Dismissal{"MenuOpensSettings",
                  [](Dismissals& fixture) {
                    // Menu actions close the panel without giving the front back, like an outside
                    // click or a view-model dismiss.
                    fixture.delegate().perform(StatusMenuAction::menuEditControls);
                  },
                  false},
        Dismissal{"MenuChecksForUpdates",
                  [](Dismissals& fixture) {
                    fixture.delegate().perform(StatusMenuAction::menuCheckForUpdates);
                  },
                  false}),
    [](const ::testing::TestParamInfo<Dismissal>& row) { return row.param.name; });

TEST_F(Dismissals, EscapeWithTheSettingsWindowOpenDoesNotRestore) {
  // Set on the fake directly: the settings window's visibility alone is enough for Escape to skip
  // the restore.
  host.settings->visible = true;
  const int before = editor->activations();
  host.panel->onEscapePressed();
  EXPECT_EQ(editor->activations(), before);
}

TEST_F(Dismissals, OpeningWhileThisProgramIsInFrontKeepsThePreviousApplication) {
  // Closes the panel opened in SetUp so it can be opened again under new conditions.
  delegate().dismissPanel(false);
  // The current process and a second running process, pid 2, both carry kOwnBundle, and the second
  // is active when the panel opens.
  workspace.setCurrent({.pid = 1, .bundleIdentifier = kOwnBundle});
  auto own = workspace.addRunning({.pid = 2, .bundleIdentifier = kOwnBundle});
  own->setActive(true);
  delegate().showPanel();
  own->setActive(false);
  const int before = editor->activations();
  host.panel->onEscapePressed();
  // The editor, not the program's own process, is still the one Escape brings back.
  EXPECT_EQ(editor->activations(), before + 1);
}

TEST_F(Dismissals, RightClickShowsAFreshMenuAndLeavesThePanelAlone) {
  model().isAccessibilityTrusted.set(true);
  // Each right-click builds a new menu from the current trust state instead of reusing the last
  // one.
  host.statusItem->onClick(true);
  model().isAccessibilityTrusted.set(false);
  host.statusItem->onClick(true);
  ASSERT_EQ(host.statusItem->shownMenus.size(), 2u);
  EXPECT_EQ(host.statusItem->shownMenus[1].size(), host.statusItem->shownMenus[0].size() + 1)
      << "the second menu offers the permission check";
  EXPECT_TRUE(host.panel->visible);
  // choose holds the callback of the second menu shown.
  host.statusItem->choose(StatusMenuAction::menuQuit);
  EXPECT_EQ(journal.back(), "host.terminate");
}

TEST_F(Dismissals, SwitchingTheShortcutOffAndOnTakesEffectAtOnce) {
  model().setHotKeyEnabled(false);
  EXPECT_TRUE(hotKeys.registeredHotKeys().empty());
  model().setHotKeyEnabled(true);
  EXPECT_EQ(hotKeys.registeredHotKeys().size(), 1u);
}

// The panel view reports its card's size; the panel follows when the change is real.
class MeasuredSize : public AppDelegateFixture {
 protected:
  void SetUp() override {
    launch();
    settle();
  }
};

struct Report {
  std::string name;
  bool panelOpen;
  double secondsAfterOpening;
  Size previous;  // reported before, when wider than zero
  Size reported;
  std::optional<FakePanelWindow::Placement> resize;
};

class MeasuredSizeRules : public MeasuredSize, public ::testing::WithParamInterface<Report> {};

constexpr Rect kVisible{0, 0, 1440, 1000};

TEST_P(MeasuredSizeRules, Resize) {
  const Report& r = GetParam();
  // Every expected placement anchors to this frame.
  host.statusItem->frame = Rect{1300, 1000, 30, 24};
  // A width of zero means the case has no earlier report.
  if (r.previous.width > 0) {
    delegate().measuredCardSizeChanged(r.previous);
  }
  if (r.panelOpen) {
    delegate().showPanel();
  }
  // Cleared so that only the resize caused by the report under test is counted.
  host.panel->resizes.clear();
  scheduler.advanceBy(r.secondsAfterOpening);
  model().onMeasuredCardSizeChanged(r.reported);
  if (r.resize) {
    ASSERT_EQ(host.panel->resizes.size(), 1u);
    EXPECT_EQ(host.panel->resizes[0], *r.resize);
  } else {
    EXPECT_TRUE(host.panel->resizes.empty());
  }
}

// Panel size is the card size plus 88, rounded: 360.4 x 420.6 gives 448.4 x 508.6, so 448 x 509. A
// report 0.1 s after opening jumps, and at 0.5 s it animates. A 2000-high card is capped at 88 +
// 980 on this 1000-high visible frame, above the 560 limit that computeFittingPanelSize applies.
// Changes of exactly 0.5 in each dimension are ignored, while 400 to 400.6 resizes to 489.
INSTANTIATE_TEST_SUITE_P(
    Table, MeasuredSizeRules,
    ::testing::Values(
        Report{"JustAfterOpeningJumps",
               true,
               0.1,
               {},
               {360.4, 420.6},
               FakePanelWindow::Placement{{448, 509}, Rect{1300, 1000, 30, 24}, kVisible, false}},
        Report{"LaterAnimates",
               true,
               0.5,
               {},
               {360, 420},
               FakePanelWindow::Placement{{448, 508}, Rect{1300, 1000, 30, 24}, kVisible, true}},
        Report{
            "TallerThanTheScreenIsCapped",
            true,
            0.5,
            {},
            {360, 2000},
            FakePanelWindow::Placement{{448, 88 + 980}, Rect{1300, 1000, 30, 24}, kVisible, true}},
        Report{"TooNarrowIsIgnored", true, 0.5, {}, {100, 400}, std::nullopt},
        Report{"TooLowIsIgnored", true, 0.5, {}, {360, 80}, std::nullopt},
        Report{"HalfAPointIsNoise", true, 0.5, {360, 400}, {360.5, 399.5}, std::nullopt},
        Report{"JustOverHalfAPointCounts",
               true,
               0.5,
               {360, 400},
               {360, 400.6},
               FakePanelWindow::Placement{{448, 489}, Rect{1300, 1000, 30, 24}, kVisible, true}},
        Report{"ClosedPanelOnlyRemembers", false, 0.5, {}, {360, 420}, std::nullopt}),
    [](const ::testing::TestParamInfo<Report>& row) { return row.param.name; });

TEST_F(MeasuredSize, FittingSizeUsesTheMeasuredSizeOfTheCurrentDensity) {
  const double width = model().preferredPanelWidth();
  // One point wider than preferred still counts as the measure of the current density, and that
  // width is used: 88 + width + 1, rounded.
  delegate().measuredCardSizeChanged({width + 1, 700});
  EXPECT_EQ(delegate().computeFittingPanelSize(), (Size{std::round(88 + width + 1), 88 + 560}))
      << "the content is limited to 560 points";
  delegate().measuredCardSizeChanged({width, 300.4});
  // 300.4 + 88 = 388.4, rounded to 388.
  EXPECT_EQ(delegate().computeFittingPanelSize(), (Size{88 + width, 388}));
}

TEST_F(MeasuredSize, FittingSizeLaysTheContentOutWhenTheMeasureBelongsToAnotherDensity) {
  const double width = model().preferredPanelWidth();
  // Twenty points wider is taken as another density's measure, so the panel's fitting height at
  // width 88 + width is used instead.
  delegate().measuredCardSizeChanged({width + 20, 300});
  host.panel->contentHeight = 200;
  EXPECT_EQ(delegate().computeFittingPanelSize(), (Size{88 + width, 88 + 160}))
      << "never lower than a 160-point card";
  EXPECT_EQ(host.panel->fittingWidths.back(), 88 + width);
  // A huge fitting height is capped at 560 points of content.
  host.panel->contentHeight = 5000;
  EXPECT_EQ(delegate().computeFittingPanelSize(), (Size{88 + width, 88 + 560}));
  host.panel->contentHeight = std::nullopt;
  EXPECT_EQ(delegate().computeFittingPanelSize(), (Size{88 + width, 88 + 300}))
      << "without content the initial size";
}

TEST_F(MeasuredSize, SmallScreenStillAllowsTheMinimumContentHeight) {
  // A screen only 224 or 200 points high cannot fit 88 + 240, yet the content keeps 240 points.
  screens.setScreens({{{0, 0, 800, 224}, {0, 0, 800, 200}}});
  host.panel->contentHeight = 5000;
  const double width = model().preferredPanelWidth();
  EXPECT_EQ(delegate().computeFittingPanelSize(), (Size{88 + width, 88 + 240}));
}

TEST_F(MeasuredSize, PanelOpensOnTheScreenOfTheAnchorElseOfThePointer) {
  const ScreenList::Screen left{{-1000, 0, 1000, 800}, {-1000, 0, 1000, 780}};
  const ScreenList::Screen main{{0, 0, 1440, 1024}, {0, 0, 1440, 1000}};
  screens.setScreens({main, left});
  host.statusItem->frame = Rect{-200, 780, 30, 20};
  // The anchor's x of -200 lies inside the left screen's span of -1000 to 0.
  EXPECT_EQ(delegate().currentAnchorAndScreen().second, left);
  host.statusItem->frame = std::nullopt;
  host.mouse = {-500, 100};
  // With no anchor frame the pointer decides; at x 5000 it is on no screen, and main is chosen.
  EXPECT_EQ(delegate().currentAnchorAndScreen().second, left);
  host.mouse = {5000, 100};
  EXPECT_EQ(delegate().currentAnchorAndScreen().second, main);
}

}  // namespace
}  // namespace pellora::testing
