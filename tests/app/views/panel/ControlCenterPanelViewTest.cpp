/*
 * Widget tests for ControlCenterPanelView on top of PanelFixture, whose fake running applications,
 * layout file, accessibility and workspace fill a view model. panelFor builds a panel around that
 * model and shared hover state and lays it out. Each test then drives the panel by hover state,
 * view-model setters, clicks or mouse events sent through the window, and checks widgets, the
 * model and the fakes. VirtualAnimationClock stands in for Qt's animation timer so that halfway
 * states can be sampled deterministically; while it lives, Motion's global switches are on. tileOf
 * and countOf query the item area afresh each time, because the panel rebuilds its tiles and older
 * pointers go stale.
 */
#include <gtest/gtest.h>

#include <QAbstractAnimation>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include "PanelFixture.h"
#include "app/viewmodel/PanelHoverState.h"
#include "app/views/kit/Appearance.h"
#include "app/views/kit/FlexibleGridLayout.h"
#include "app/views/kit/HeadlessRender.h"
#include "app/views/motion/FadeIn.h"
#include "app/views/motion/FadeOut.h"
#include "app/views/motion/Motion.h"
#include "app/views/panel/ControlCenterPanelView.h"
#include "app/views/panel/OneLineText.h"
#include "app/views/panel/PanelBanner.h"
#include "app/views/panel/PanelControlButton.h"
#include "app/views/panel/PanelItemArea.h"
#include "app/views/panel/PanelProductMark.h"
#include "app/views/panel/PanelSearchField.h"
#include "app/views/panel/PanelTextButton.h"
#include "app/views/panel/PanelToastOverlay.h"
#include "app/views/tiles/CircleTileButtonView.h"
#include "app/views/tiles/ItemContextMenu.h"
#include "app/views/tiles/LargePillCardView.h"
#include "app/views/tiles/PinnedMiniChipView.h"
#include "core/discovery/AccessibilityStatusScanner.h"

namespace pellora::testing {
namespace {

// Qt's animations on a clock the test advances: they run on the offscreen platform, and only as
// far as the test says.
class VirtualAnimationClock final : public QAnimationDriver {
 public:
  // The started signal fires whenever Qt resumes the driver after it fell idle, so startedAt_
  // moves to the current virtual time.
  VirtualAnimationClock() {
    // As Qt's own driver, it counts from when it was last started: animations are timed from
    // there, and one starting after an idle spell would otherwise find the spell already over.
    QObject::connect(this, &QAnimationDriver::started, [this] { startedAt_ = now_; });
    // install() makes this driver the one all Qt animations tick on, in place of the default
    // wall-clock one.
    install();
    Motion::setAnimationsEnabled(true);
    // Offscreen animation is allowed too, since the suite's platform is offscreen and Motion would
    // otherwise jump changes to their end.
    Motion::setAnimatesOffscreen(true);
  }
  // Undone in reverse order and uninstalled, so later tests get instant changes and Qt's own
  // driver back.
  ~VirtualAnimationClock() override {
    Motion::setAnimatesOffscreen(false);
    Motion::setAnimationsEnabled(false);
    uninstall();
  }
  // Animations start a few event loop passes later (registration, then the timers); then the
  // clock moves.
  void advanceBy(int milliseconds) {
    for (int pass = 0; pass < 3; ++pass) {
      QCoreApplication::processEvents();
    }
    now_ += milliseconds;
    // advance() ticks every running animation, each of which reads elapsed() to find its time.
    advance();
  }
  // Time is counted from the last start, not from zero; if the driver started at now_ 1500, one
  // advanceBy(40) gives elapsed 40.
  qint64 elapsed() const override { return now_ - startedAt_; }

 private:
  qint64 now_ = 0;
  qint64 startedAt_ = 0;
};

// Bundle identifiers of the four fake accessories; discoveredModel gives each a different
// placement.
constexpr const char* kA = "com.example.a";
constexpr const char* kB = "com.example.b";
constexpr const char* kC = "com.example.c";
constexpr const char* kD = "com.example.d";

// Returns the matching tile numbered by occurrence (from 0), or null if there are fewer. The
// post-decrement means occurrence 1 skips the first match (1 ≠ 0, now 0) and returns the second.
ItemTileButton* tileOf(ControlCenterPanelView& panel, const std::string& bundleID,
                       int occurrence = 0) {
  for (ItemTileButton* tile : panel.itemArea()->tiles()) {
    if (tile->item().bundleIdentifier == bundleID && occurrence-- == 0) {
      return tile;
    }
  }
  return nullptr;
}

// Counts tiles whose dynamic type is T; each comparison adds 0 or 1.
template <class T>
int countOf(ControlCenterPanelView& panel) {
  int count = 0;
  for (ItemTileButton* tile : panel.itemArea()->tiles()) {
    count += dynamic_cast<T*>(tile) != nullptr;
  }
  return count;
}

class ControlCenterPanelViewTest : public PanelFixture {
 protected:
  // Four running menu bar applications, one of each placement, without accessibility permission
  // and with hiding switched on; the program runs from the Applications folder.
  ControlCenterViewModel& discoveredModel() {
    // The layout is written before makeModel, so the model starts from these placements and sort
    // orders.
    UserLayoutConfig layout;
    layout.isTopBarHidingEnabled = true;
    layout.placements = {{kA, ItemPlacement::largeCard},
                         {kB, ItemPlacement::circleButton},
                         {kC, ItemPlacement::hidden},
                         {kD, ItemPlacement::pinnedTopBar}};
    layout.sortOrders = {{kA, 0}, {kB, 1}, {kC, 2}, {kD, 3}};
    layout.densityMode = PanelDensityMode::standard;
    writeLayout(layout);
    runAccessory(30, kA, "Alpha");
    // Bravo's fake is kept so that a termination request can be counted later.
    bravo = runAccessory(31, kB, "Bravo");
    runAccessory(32, kC, "Charlie");
    runAccessory(33, kD, "Delta");
    // Without trust, presses take the permission-prompt path the tests check.
    accessibility.setTrusted(false);
    auto& vm = makeModel();
    vm.refreshAll(true);
    settle();
    // Hooks are installed after the refresh; they count dismissals and record every settings tab
    // asked for.
    vm.onDismissPanel = [this] { ++dismissed; };
    vm.onOpenSettingsWindow = [this](SettingsTab tab) { openedTabs.push_back(tab); };
    return vm;
  }

  // Laid out and, unless told otherwise, shown (off screen), so that it takes clicks.
  std::unique_ptr<ControlCenterPanelView> panelFor(ControlCenterViewModel& vm, bool show = true) {
    // The true flag is the same parameter the last test calls offscreen, where it turns off the
    // shadow in the margin.
    auto panel = std::make_unique<ControlCenterPanelView>(vm, &hover, true);
    HeadlessRender::prepare(*panel, panel->sizeHint());
    if (show) {
      panel->show();
    }
    return panel;
  }

  PanelHoverState hover;
  std::shared_ptr<FakeRunningApplication> bravo;
  int dismissed = 0;
  std::vector<SettingsTab> openedTabs;
};

// Hover handoff arrives enter-before-leave: the neighbour's enter comes before the old tile's
// leave, and that late leave must not clear the new hover. The same holds for header controls.
TEST_F(ControlCenterPanelViewTest, ALateLeaveNeverClearsTheNeighboursHover) {
  auto& vm = sampleModel(12);
  auto panel = panelFor(vm);
  ItemTileButton* first = panel->itemArea()->tiles()[0];
  ItemTileButton* second = panel->itemArea()->tiles()[1];
  sendEnter(*first);
  EXPECT_EQ(hover.hoveredBundleID(), first->item().bundleIdentifier);
  sendEnter(*second);
  sendLeave(*first);
  EXPECT_EQ(hover.hoveredBundleID(), second->item().bundleIdentifier);
  EXPECT_TRUE(tileOf(*panel, second->item().bundleIdentifier)->isHovered());
  EXPECT_FALSE(tileOf(*panel, first->item().bundleIdentifier)->isHovered());
  sendLeave(*second);
  EXPECT_EQ(hover.hoveredBundleID(), std::nullopt);

  sendEnter(*panel->searchToggle());
  sendEnter(*panel->densityButton());
  sendLeave(*panel->searchToggle());
  // The density button reports itself to the hover state as control "density".
  EXPECT_EQ(hover.hoveredControlID(), "density");
  EXPECT_TRUE(panel->densityButton()->isSurfaceHovered());
  EXPECT_FALSE(panel->searchToggle()->isSurfaceHovered());
  sendLeave(*panel->densityButton());
  EXPECT_EQ(hover.hoveredControlID(), std::nullopt);
}

TEST_F(ControlCenterPanelViewTest, HeaderShowsTheHoveredTitleOrTheMarkWithItsCount) {
  auto& vm = sampleModel(12);
  auto panel = panelFor(vm);
  EXPECT_FALSE(panel->productMark()->isHidden());
  EXPECT_EQ(panel->productMark()->name(), "Pellora");
  EXPECT_EQ(panel->productMark()->badgeText(), QString::number(vm.tuckedRunningCount()));
  const MenuBarAppItem& item = panel->itemArea()->tiles()[0]->item();
  // Hover is set on the shared state directly, not by events; the mark gives way to the item's
  // tooltip text as title.
  hover.hoveredBundleID.set(item.bundleIdentifier);
  EXPECT_TRUE(panel->productMark()->isHidden());
  EXPECT_EQ(panel->hoveredTitle()->text().toStdString(), ItemContextMenu::tooltip(item));
  hover.hoveredBundleID.set(std::nullopt);
  EXPECT_FALSE(panel->productMark()->isHidden());

  // With no items, the badge still shows, as "0".
  vm.items.set({});
  EXPECT_EQ(panel->productMark()->badgeText(), "0") << "the badge shows also for none";
  vm.setStatusIconName("star.fill");
  EXPECT_EQ(panel->productMark()->statusIconKey(), "star.fill");
}

TEST_F(ControlCenterPanelViewTest, TileCallbacksCallTheViewModel) {
  auto& vm = discoveredModel();
  auto panel = panelFor(vm);
  ASSERT_NE(tileOf(*panel, kA), nullptr);
  ASSERT_NE(dynamic_cast<LargePillCardView*>(tileOf(*panel, kA)), nullptr);
  ASSERT_NE(dynamic_cast<PinnedMiniChipView*>(tileOf(*panel, kD)), nullptr);

  // A press without permission asks for it and opens the application instead.
  click(*tileOf(*panel, kB));
  // Opening the application is asynchronous; settle lets it finish before dismissals are counted.
  settle();
  EXPECT_EQ(dismissed, 1);
  EXPECT_EQ(accessibility.promptCount(), 1);

  // The window request opens the application and never asks for permission.
  const auto callbacks = tileOf(*panel, kA)->callbacks();
  callbacks.onOpenMainWindow();
  settle();
  EXPECT_EQ(dismissed, 2);
  EXPECT_EQ(accessibility.promptCount(), 1);
  ASSERT_FALSE(workspace.openedApplications().empty());
  EXPECT_EQ(workspace.openedApplications().back().url, "/Applications/Alpha.app");

  // A secondary tap prompts for permission again, so the count reaches 2.
  tileOf(*panel, kB)->callbacks().onSecondaryTap();
  settle();
  EXPECT_EQ(accessibility.promptCount(), 2) << "a right press also needs the permission";

  tileOf(*panel, kB)->callbacks().onTerminate();
  EXPECT_EQ(bravo->terminationRequests(), 1);

  // The placement is saved to the layout, and the tile is rebuilt as a large card.
  tileOf(*panel, kB)->callbacks().onChangePlacement(ItemPlacement::largeCard);
  EXPECT_EQ(savedLayout().placements.at(kB), ItemPlacement::largeCard);
  EXPECT_NE(dynamic_cast<LargePillCardView*>(tileOf(*panel, kB)), nullptr) << "re-laid out";

  // Moving to the front reorders both the model's large cards and the tile order.
  tileOf(*panel, kB)->callbacks().onMoveToFront();
  EXPECT_EQ(vm.largeCardItems().front().bundleIdentifier, kB);
  EXPECT_EQ(panel->itemArea()->tiles().front()->item().bundleIdentifier, kB);
}

// Icon decodes and scans finish right after the panel opens, when people right-click: the menu
// a right press on a tile opened stays while the panel's content is built anew under it.
TEST_F(ControlCenterPanelViewTest, AContextMenuSurvivesTheRebuildOfTheTiles) {
  auto& vm = sampleModel(12);
  auto panel = panelFor(vm);
  // A real (offscreen) window, so that the press goes through the window system's path.
  panel->hide();
  // Allowed on screen again, so showing creates a platform window that can be exposed and take
  // window-level input.
  panel->setAttribute(Qt::WA_DontShowOnScreen, false);
  panel->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
  ASSERT_NE(panel->windowHandle(), nullptr);
  ItemTileButton* tile = panel->itemArea()->tiles()[0];
  const std::string id = tile->item().bundleIdentifier;
  // Through the window, as the platform delivers a right press: Qt makes the context menu event.
  const QPoint at = tile->mapTo(panel.get(), tile->rect().center());
  QTest::mouseClick(panel->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
  // A context menu opened this way is Qt's active popup.
  QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr) << "the right press opened no menu";
  // A QPointer clears itself if the menu is destroyed, so the check below catches a menu deleted
  // along with its tile.
  QPointer<QMenu> watched(menu);

  // Setting the same list again rebuilds the tiles; delivering DeferredDelete then actually
  // destroys any widgets queued with deleteLater.
  vm.items.set(vm.items());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_NE(tileOf(*panel, id), tile) << "the content was not rebuilt";
  ASSERT_FALSE(watched.isNull()) << "the menu went with the old tile";
  EXPECT_TRUE(watched->isVisible());
  // Closed, so the popup does not outlast the test.
  watched->close();
}

// With hiding off the dot says so in the secondary colour, even while another host shows the
// tray's items; with hiding on, items shown elsewhere warn in orange.
TEST_F(ControlCenterPanelViewTest, TheStatusDotFollowsHidingFirstThenTheTrayElsewhere) {
  struct Case {
    bool hiding;
    bool shownElsewhere;
    VisibilityEngineStatus status;
    QColor dot;
  };
  // The off colour is the secondary colour at 45% opacity.
  const QColor off = Appearance::withOpacity(Appearance::secondary(), 0.45);
  const std::vector<Case> cases = {
      {false, false, VisibilityEngineStatus::disabled(), off},
      {false, true, VisibilityEngineStatus::disabled(), off},
      {true, false, VisibilityEngineStatus::active(2), Appearance::color(SystemColor::green)},
      {true, true, VisibilityEngineStatus::active(2), Appearance::color(SystemColor::orange)},
  };
  auto& vm = sampleModel(4);
  auto panel = panelFor(vm);
  // The fields are set in order for each case. rgba() is compared, so alpha counts as well as
  // colour.
  for (const Case& c : cases) {
    vm.isTopBarHidingEnabled.set(c.hiding);
    vm.visibilityStatus.set(c.status);
    vm.isTrayShownElsewhere.set(c.shownElsewhere);
    ASSERT_TRUE(panel->tuckToggle()->dotColor().has_value());
    EXPECT_EQ(panel->tuckToggle()->dotColor()->rgba(), c.dot.rgba())
        << "hiding " << c.hiding << ", shown elsewhere " << c.shownElsewhere;
  }
}

TEST_F(ControlCenterPanelViewTest, GlassSurfacesMoveIntoTheirHoverLookOverTime) {
  // Made before the panel, so its animations run on this clock from the start.
  VirtualAnimationClock clock;
  auto& vm = sampleModel(12);
  vm.setDensityMode(PanelDensityMode::standard);
  auto panel = panelFor(vm);
  PanelControlButton& density = *panel->densityButton();
  sendEnter(density);
  // Nothing moves until the clock advances, so the hover look must still be at 0 right after
  // entering.
  EXPECT_EQ(density.surfaceHover(), 0) << "the hover look jumped";
  clock.advanceBy(40);
  EXPECT_GT(density.surfaceHover(), 0);
  EXPECT_LT(density.surfaceHover(), 1);
  // 40 ms in, it is midway; 200 ms more brings it fully to 1, and the same holds on the way back.
  clock.advanceBy(200);
  EXPECT_EQ(density.surfaceHover(), 1);
  sendLeave(density);
  clock.advanceBy(40);
  EXPECT_GT(density.surfaceHover(), 0);
  EXPECT_LT(density.surfaceHover(), 1);
  clock.advanceBy(200);
  EXPECT_EQ(density.surfaceHover(), 0);

  LargePillCardView* card = nullptr;
  for (ItemTileButton* tile : panel->itemArea()->tiles()) {
    // Keeps the first large card in tile order.
    card = card ? card : dynamic_cast<LargePillCardView*>(tile);
  }
  ASSERT_NE(card, nullptr);
  const std::string id = card->item().bundleIdentifier;
  sendEnter(*card);
  // Looked up again, since entering may have rebuilt the tile.
  card = dynamic_cast<LargePillCardView*>(tileOf(*panel, id));
  ASSERT_NE(card, nullptr);
  EXPECT_LT(card->glassHover(), 1);
  clock.advanceBy(60);
  EXPECT_GT(card->glassHover(), 0);
  EXPECT_LT(card->glassHover(), 1);
  // The card's look approaches 1 gradually, so after two virtual seconds only nearness within 1e-3
  // is required.
  clock.advanceBy(2000);
  EXPECT_NEAR(card->glassHover(), 1, 1e-3);
}

// The search toggle's emphasis springs, the search field and a new density's tiles fade in, and
// so do the tiles of the drawer as it opens; each drawn directly again once it is over.
TEST_F(ControlCenterPanelViewTest, SearchDensityAndDrawerChangesMoveOverTime) {
  VirtualAnimationClock clock;
  auto& vm = sampleModel(16);
  auto panel = panelFor(vm);
  const auto midway = [](qreal value) { return value > 0 && value < 1; };
  // Shadows the fixture's settle: 1.5 s of virtual time plus pending events, enough for every
  // transition here to finish.
  const auto settle = [&] {
    clock.advanceBy(1500);
    QApplication::processEvents();
  };

  hover.hoveredBundleID.set(panel->itemArea()->tiles()[0]->item().bundleIdentifier);
  settle();
  const QRect titlePlace = panel->hoveredTitle()->geometry();
  hover.hoveredBundleID.set(std::nullopt);
  clock.advanceBy(40);
  // A QPointer, because the outgoing title may be deleted once faded; the last check accepts
  // either deleted or hidden.
  const QPointer<QWidget> outgoing = panel->outgoingTitle();
  ASSERT_NE(outgoing, nullptr) << "the hovered title went at once";
  EXPECT_PRED1(midway, FadeOut::opacity(*outgoing));
  // The fading title stays where the hovered title was drawn.
  EXPECT_EQ(outgoing->geometry(), titlePlace);
  settle();
  EXPECT_TRUE(!outgoing || outgoing->isHidden()) << "and is gone once faded";

  vm.isSearchVisible.set(true);
  clock.advanceBy(40);
  EXPECT_PRED1(midway, panel->searchToggle()->surfaceEmphasis());
  EXPECT_PRED1(midway, FadeIn::opacity(*panel->searchField()));
  settle();
  EXPECT_EQ(panel->searchToggle()->surfaceEmphasis(), 1);
  // Once faded in, the field has no graphics effect left and is drawn directly.
  EXPECT_EQ(panel->searchField()->graphicsEffect(), nullptr);

  vm.setDensityMode(PanelDensityMode::compact);
  clock.advanceBy(40);
  EXPECT_PRED1(midway, FadeIn::opacity(*panel->itemArea()));
  settle();
  EXPECT_EQ(panel->itemArea()->graphicsEffect(), nullptr);

  const auto drawer = vm.inactiveThirdPartyItems();
  ASSERT_FALSE(drawer.empty());
  vm.showInactiveDrawer.set(true);
  clock.advanceBy(40);
  // Looked up after 40 ms, since opening the drawer adds its tiles; after settling it is looked up
  // once more.
  ItemTileButton* opening = tileOf(*panel, drawer.front().bundleIdentifier);
  ASSERT_NE(opening, nullptr);
  EXPECT_PRED1(midway, FadeIn::opacity(*opening));
  settle();
  EXPECT_EQ(FadeIn::opacity(*tileOf(*panel, drawer.front().bundleIdentifier)), 1);
}

TEST_F(ControlCenterPanelViewTest, StoppedItemsInTheDrawerOpenTheirApplication) {
  auto& vm = sampleModel(12);
  vm.isAccessibilityTrusted.set(false);
  auto panel = panelFor(vm);
  // A closed drawer's toggle shows a right-pointing chevron.
  auto* toggle = named<PanelTextButton>(*panel, "inactiveDrawerToggle");
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(toggle->leadingSymbol(), "chevron.right");
  const auto inactive = vm.inactiveThirdPartyItems();
  ASSERT_FALSE(inactive.empty());
  EXPECT_EQ(tileOf(*panel, inactive[0].bundleIdentifier), nullptr) << "closed drawer";
  click(*toggle);
  EXPECT_TRUE(vm.showInactiveDrawer());
  ItemTileButton* tile = tileOf(*panel, inactive[0].bundleIdentifier);
  ASSERT_NE(tile, nullptr);
  int dismissedNow = 0;
  vm.onDismissPanel = [&] { ++dismissedNow; };
  // Primary, secondary and window taps on a stopped item each dismiss the panel and none prompts,
  // giving 3 dismissals and 0 prompts.
  for (const auto& callback : {tile->callbacks().onPrimaryTap, tile->callbacks().onSecondaryTap,
                               tile->callbacks().onOpenMainWindow}) {
    callback();
  }
  settle();
  EXPECT_EQ(dismissedNow, 3);
  EXPECT_EQ(accessibility.promptCount(), 0) << "every tap is a window request";
}

TEST_F(ControlCenterPanelViewTest, ControlsCallTheViewModel) {
  auto& vm = discoveredModel();
  auto panel = panelFor(vm);

  // From standard, set in discoveredModel, one click moves to miniIcons.
  click(*panel->densityButton());
  EXPECT_EQ(vm.densityMode(), PanelDensityMode::miniIcons);

  click(*panel->tuckToggle());
  EXPECT_FALSE(vm.isTopBarHidingEnabled());
  // The toggle's title flips between "Go Pell" when hiding is off and "Pell" when it is on.
  EXPECT_EQ(panel->tuckToggle()->title(), "Go Pell");
  click(*panel->tuckToggle());
  EXPECT_TRUE(vm.isTopBarHidingEnabled());
  EXPECT_EQ(panel->tuckToggle()->title(), "Pell");

  click(*panel->refreshButton());
  settle();
  // Without permission, refresh scans nothing for the accessory started as 30.
  EXPECT_EQ(scansOf(30), 0u) << "no scan without the permission";
  // A status item for that accessory, then trust, so the next refresh has something to scan.
  showStatusItem(30, "12:00");
  accessibility.setTrusted(true);
  click(*panel->refreshButton());
  settle();
  EXPECT_GE(scansOf(30), 1u) << "refresh scans the menu bar";

  click(*panel->settingsButton());
  ASSERT_EQ(openedTabs.size(), 1u);
  EXPECT_EQ(openedTabs[0], SettingsTab::apps);
}

TEST_F(ControlCenterPanelViewTest, HidingTheSearchClearsItsText) {
  auto& vm = sampleModel(12);
  auto panel = panelFor(vm);
  EXPECT_TRUE(panel->searchField()->isHidden());
  click(*panel->searchToggle());
  EXPECT_TRUE(vm.isSearchVisible());
  EXPECT_FALSE(panel->searchField()->isHidden());
  EXPECT_TRUE(panel->searchToggle()->isSurfaceEmphasized());
  // Showing the search moves focus into its line edit.
  EXPECT_EQ(panel->window()->focusWidget(), panel->searchField()->lineEdit())
      << "typing goes into the field at once";
  // Keys typed into the line edit reach the model's searchText.
  QTest::keyClicks(panel->searchField()->lineEdit(), "zzz");
  EXPECT_EQ(vm.searchText(), "zzz");
  EXPECT_FALSE(panel->searchField()->clearButton()->isHidden());
  auto* message = named<OneLineText>(*panel, "emptyStateMessage");
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->text(), "No matching apps");
  // While searching, neither the settings link nor the drawer toggle is offered.
  EXPECT_EQ(named<PanelTextButton>(*panel, "openSettingsLink"), nullptr);
  EXPECT_EQ(named<PanelTextButton>(*panel, "inactiveDrawerToggle"), nullptr)
      << "no drawer while searching";

  // Hiding the search clears the model's text, and showing it again shows an empty field.
  click(*panel->searchToggle());
  EXPECT_FALSE(vm.isSearchVisible());
  EXPECT_EQ(vm.searchText(), "");
  click(*panel->searchToggle());
  EXPECT_EQ(panel->searchField()->lineEdit()->text(), "") << "shows again empty";
}

// The desktop turning dark while the panel exists: the search field's text, placeholder and
// magnifying glass take the dark scheme's colours, not those of the scheme it was made in.
TEST_F(ControlCenterPanelViewTest, TheSearchFieldFollowsTheDesktopIntoTheDarkScheme) {
  // The palette and any forced scheme are saved so they can be put back.
  const QPalette light = QApplication::palette();
  const std::optional<ColorScheme> forced = Appearance::forcedColorScheme();
  // Unforced, so the scheme follows the application palette.
  Appearance::forceColorScheme(std::nullopt);
  QPalette dark = light;
  // Only the window colour is darkened; the test relies on this to switch the scheme to dark.
  dark.setColor(QPalette::Window, QColor(30, 30, 32));
  ASSERT_EQ(Appearance::colorScheme(), ColorScheme::light);
  auto& vm = sampleModel(4);
  auto panel = panelFor(vm);
  const QLineEdit& field = *panel->searchField()->lineEdit();
  const QColor lightText = field.palette().color(QPalette::Text);

  QApplication::setPalette(dark);
  QApplication::processEvents();
  const QColor shownText = field.palette().color(QPalette::Text);
  const QColor wantedText = Appearance::primary();
  const QColor placeholder = field.palette().color(QPalette::PlaceholderText);
  // Light and the forced scheme are restored before any expectation, so a failure cannot leave
  // later tests in the dark scheme.
  QApplication::setPalette(light);
  QApplication::processEvents();
  Appearance::forceColorScheme(forced);

  EXPECT_EQ(shownText, wantedText);
  // Placeholder text must be light, lightness above 128, against the dark scheme.
  EXPECT_GT(placeholder.lightness(), 128) << "light on dark";
  EXPECT_EQ(field.palette().color(QPalette::Text), lightText) << "and back";
}

TEST_F(ControlCenterPanelViewTest, DensitiesLayOutTheirGridsAtTheirWidths) {
  auto& vm = sampleModel(30);
  auto panel = panelFor(vm);
  struct Case {
    PanelDensityMode density;
    int width;
    std::vector<int> columns;  // of the grids in order: density grids, pinned
  };
  const Case cases[] = {
      {PanelDensityMode::miniIcons, 348, {6, 7}},
      {PanelDensityMode::compact, 368, {5, 7}},
      {PanelDensityMode::standard, 384, {2, 5, 7}},
  };
  for (const Case& c : cases) {
    vm.setDensityMode(c.density);
    // Laid out again, since a density change changes the size hint.
    HeadlessRender::prepare(*panel, panel->sizeHint());
    EXPECT_EQ(panel->card()->width(), c.width) << rawValue(c.density);
    EXPECT_EQ(panel->measuredCardSize().width, c.width);
    std::vector<int> columns;
    for (const FlexibleGridLayout* grid : panel->itemArea()->grids()) {
      columns.push_back(grid->columnCount());
    }
    EXPECT_EQ(columns, c.columns) << rawValue(c.density);
    // Large cards appear only in standard density, one tile per large-card item.
    EXPECT_EQ(countOf<LargePillCardView>(*panel), c.density == PanelDensityMode::standard
                                                      ? static_cast<int>(vm.largeCardItems().size())
                                                      : 0);
    // Every tile lies inside the card's padding.
    const QRect inner = panel->card()->rect().adjusted(16 - 4, 0, -16 + 4, 0);
    for (ItemTileButton* tile : panel->itemArea()->tiles()) {
      const QRect placed(tile->mapTo(panel->card(), tile->contentRect().topLeft()),
                         tile->contentRect().size());
      EXPECT_EQ(tile->contentRect().height(), tile->sizeHint().height())
          << tile->item().displayName << " is drawn at the height it asked for";
      // A scrolling area may carry tiles beyond the card, so only a plain area is held to the
      // inner rect.
      EXPECT_TRUE(inner.contains(placed) || panel->itemArea()->isScrolling())
          << tile->item().displayName << " in " << rawValue(c.density);
    }
  }
}

// A hovered tile grows beyond its place; whatever lies at the edge of the item area must still
// have room to be drawn whole, in the plain area and at either end of the scrolling one.
TEST_F(ControlCenterPanelViewTest, TilesAtTheEdgesOfTheItemAreaAreNeverCutOff) {
  // Three densities with 12 items each, and compact with 40 items; the area's own isScrolling
  // picks the branch that is checked.
  struct Case {
    PanelDensityMode density;
    int items;
  };
  const Case cases[] = {{PanelDensityMode::miniIcons, 12},
                        {PanelDensityMode::compact, 12},
                        {PanelDensityMode::standard, 12},
                        {PanelDensityMode::compact, 40}};
  for (const Case& c : cases) {
    auto& vm = sampleModel(c.items);
    vm.setDensityMode(c.density);
    auto panel = panelFor(vm);
    HeadlessRender::prepareShown(*panel, panel->sizeHint());
    PanelItemArea& area = *panel->itemArea();
    const auto expectWholeTiles = [&](const char* where, auto&& considered) {
      for (ItemTileButton* tile : area.tiles()) {
        if (tile->isVisible() && considered(*tile)) {
          // The bounding rect of the visible region equals rect() only if nothing clips the tile,
          // hover margin included.
          const QRect shown = tile->visibleRegion().boundingRect();
          EXPECT_EQ(shown, tile->rect())
              << tile->item().displayName << " in " << rawValue(c.density) << ", " << where
              << ": shown from " << shown.x() << "," << shown.y() << " at " << shown.width()
              << " x " << shown.height();
        }
      }
    };
    if (!area.isScrolling()) {
      expectWholeTiles("plain", [](const ItemTileButton&) { return true; });
      continue;
    }
    QScrollBar& bar = *area.scrollArea()->verticalScrollBar();
    // Tiles whose content starts within one tile height of the viewport's top: the top row.
    const auto rowAtTop = [&](const ItemTileButton& tile) {
      return tile.mapTo(area.scrollArea()->viewport(), tile.contentRect().topLeft()).y() <
             tile.contentRect().height();
    };
    expectWholeTiles("scrolled to the top", rowAtTop);
    // Scrolled to the end before checking the bottom row, whose content ends within one tile
    // height of the viewport's bottom.
    bar.setValue(bar.maximum());
    QApplication::processEvents();
    const int viewportHeight = area.scrollArea()->viewport()->height();
    expectWholeTiles("scrolled to the end", [&](const ItemTileButton& tile) {
      return tile.mapTo(area.scrollArea()->viewport(), tile.contentRect().bottomLeft()).y() >
             viewportHeight - tile.contentRect().height();
    });
  }
}

// A tile's hover margin lies over its neighbours' edges: a press there, sent to the window as a
// person's is, goes to the neighbour it is on. (Long titles may make two tiles overlap; a point
// on both belongs to neither alone and is not tried.)
TEST_F(ControlCenterPanelViewTest, APressAtATilesEdgeReachesThatTileNotTheNeighbourOverIt) {
  auto& vm = sampleModel(12);
  vm.setDensityMode(PanelDensityMode::compact);
  auto panel = panelFor(vm);
  HeadlessRender::prepareShown(*panel, panel->sizeHint());
  QWindow* window = panel->windowHandle();
  ASSERT_NE(window, nullptr);
  // Counts tiles whose content rect, in panel coordinates, holds the point.
  const auto onTiles = [&](QPoint at) {
    int count = 0;
    for (ItemTileButton* tile : panel->itemArea()->tiles()) {
      count +=
          QRect(tile->mapTo(panel.get(), tile->contentRect().topLeft()), tile->contentRect().size())
              .contains(at);
    }
    return count;
  };
  int tried = 0;
  for (ItemTileButton* tile : panel->itemArea()->tiles()) {
    const QRect content = tile->contentRect();
    // One pixel inside each edge of the tile's content, where a neighbour's hover margin may lie.
    const QPoint edges[] = {{content.right() - 1, content.center().y()},
                            {content.left() + 1, content.center().y()},
                            {content.center().x(), content.bottom() - 1},
                            {content.center().x(), content.top() + 1}};
    for (const QPoint& edge : edges) {
      const QPoint at = tile->mapTo(panel.get(), edge);
      if (onTiles(at) > 1) {
        continue;
      }
      ++tried;
      // Sent to the window, so Qt's own hit testing chooses which widget gets the press.
      QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
      EXPECT_TRUE(tile->isDown()) << tile->item().displayName << " pressed at " << edge.x() << ","
                                  << edge.y();
      // Let go outside every tile, so the press clicks nothing.
      QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    }
  }
  // More than 30 of the 48 edge points (12 tiles × 4) must have been tried.
  EXPECT_GT(tried, 30) << "most edges lie on one tile only";
}

TEST_F(ControlCenterPanelViewTest, BannersShowExactlyUnderTheirConditions) {
  struct Case {
    bool fromApplications;
    bool hiding;
    bool trusted;
    std::vector<std::string> banners;
  };
  // The install banner needs both hiding on and a bundle outside Applications; the accessibility
  // banner needs only missing trust.
  const Case cases[] = {
      {true, true, true, {}},
      {false, true, true, {"installBanner"}},
      {false, false, true, {}},
      {true, true, false, {"accessibilityBanner"}},
      {false, true, false, {"installBanner", "accessibilityBanner"}},
      {false, false, false, {"accessibilityBanner"}},
  };
  for (const Case& c : cases) {
    // Where the fixture reports the program's own bundle to be.
    ownBundleURL =
        c.fromApplications ? "/Applications/Pellora.app" : "/Users/me/Downloads/Pellora.app";
    UserLayoutConfig layout;
    layout.isTopBarHidingEnabled = c.hiding;
    writeLayout(layout);
    accessibility.setTrusted(c.trusted);
    auto& vm = makeModel();
    vm.refreshAll(false);
    auto panel = panelFor(vm);
    std::vector<std::string> shown;
    for (auto* banner : descendants<PanelBanner>(*panel->banners())) {
      shown.push_back(banner->objectName().toStdString());
    }
    EXPECT_EQ(shown, c.banners) << c.fromApplications << c.hiding << c.trusted;
    EXPECT_EQ(panel->banners()->isHidden(), c.banners.empty());
    // The accessibility banner's button asks for permission once per click.
    if (!c.trusted) {
      auto* banner = named<PanelBanner>(*panel, "accessibilityBanner");
      const int prompts = accessibility.promptCount();
      click(*banner->actionButton());
      EXPECT_EQ(accessibility.promptCount(), prompts + 1);
    }
  }
}

TEST_F(ControlCenterPanelViewTest, MeasuredSizeIsReportedOnceWhenShownThenOnlyOnChange) {
  auto& vm = sampleModel(12);
  std::vector<Size> reported;
  vm.onMeasuredCardSizeChanged = [&](Size size) { reported.push_back(size); };
  // Built without being shown, so that nothing is measured yet.
  auto panel = panelFor(vm, false);
  vm.showInactiveDrawer.set(false);
  EXPECT_TRUE(reported.empty()) << "nothing before the panel is shown";
  panel->show();
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0], panel->measuredCardSize());
  // 348 is the miniIcons card width from the density test.
  EXPECT_EQ(reported[0].width, 348);

  // Hover, status icon and an unchanged drawer leave the card's size alone, so nothing more is
  // reported.
  hover.hoveredBundleID.set(vm.items()[0].bundleIdentifier);
  vm.statusIconName.set("star.fill");
  vm.showInactiveDrawer.set(false);
  EXPECT_EQ(reported.size(), 1u) << "same size, no report";

  // One cycle gives 368, the compact width, and showing the search makes the card taller.
  vm.cycleDensityMode();
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_EQ(reported[1].width, 368);
  vm.isSearchVisible.set(true);
  ASSERT_EQ(reported.size(), 3u);
  EXPECT_GT(reported[2].height, reported[1].height);
  // Hiding and showing again does not report the unchanged size.
  panel->hide();
  panel->show();
  EXPECT_EQ(reported.size(), 3u);
}

TEST_F(ControlCenterPanelViewTest, EmptyPanelShowsTheEmptyStateWithTheSettingsLink) {
  auto& vm = sampleModel(0);
  auto panel = panelFor(vm);
  auto* message = named<OneLineText>(*panel, "emptyStateMessage");
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->text(), "No active tucked apps");
  auto* link = named<PanelTextButton>(*panel, "openSettingsLink");
  ASSERT_NE(link, nullptr);
  // With no items, the estimate is 80, the same as for empty counts below.
  EXPECT_EQ(PanelItemArea::estimatedContentHeight(panel->itemArea()->sectionCounts()), 80);
  EXPECT_FALSE(panel->itemArea()->isScrolling());
  vm.onOpenSettingsWindow = [this](SettingsTab tab) { openedTabs.push_back(tab); };
  click(*link);
  EXPECT_EQ(openedTabs, std::vector<SettingsTab>{SettingsTab::apps});
}

TEST_F(ControlCenterPanelViewTest, HeightEstimateAndScrollLimit) {
  using Counts = PanelItemArea::SectionCounts;
  EXPECT_EQ(PanelItemArea::estimatedContentHeight(
                {.density = PanelDensityMode::miniIcons, .compactItems = 13}),
            152);
  EXPECT_EQ(PanelItemArea::estimatedContentHeight(Counts{}), 80);
  EXPECT_EQ(PanelItemArea::estimatedContentHeight({.density = PanelDensityMode::standard,
                                                   .largeCards = 3,
                                                   .circleButtons = 6,
                                                   .pinned = 8,
                                                   .inactive = 7,
                                                   .isDrawerOpen = true}),
            (2 * 42 + 8) + (2 * 62 + 10) + (2 * 34 + 6 + 22) + (2 * 62 + 8 + 24) + 3 * 12);
  EXPECT_EQ(PanelItemArea::estimatedContentHeight(
                {.density = PanelDensityMode::compact, .compactItems = 5, .inactive = 2}),
            62 + 18 + 12);
  // The body limit depends on the given height between bounds: 300 gives 260, 500 gives 310, and
  // 800 or no height gives 420.
  EXPECT_EQ(PanelItemArea::maxScrollBodyHeight(500), 310);
  EXPECT_EQ(PanelItemArea::maxScrollBodyHeight(300), 260);
  EXPECT_EQ(PanelItemArea::maxScrollBodyHeight(800), 420);
  EXPECT_EQ(PanelItemArea::maxScrollBodyHeight(std::nullopt), 420);
}

TEST_F(ControlCenterPanelViewTest, ManyItemsScrollWithinTheLimit) {
  auto& vm = sampleModel(100);
  auto panel = panelFor(vm);
  EXPECT_TRUE(panel->itemArea()->isScrolling());
  // The card gives the area the limit; the area reaches its bleed beyond that on both sides.
  EXPECT_EQ(panel->itemArea()->height() - 2 * PanelItemArea::kBleed,
            PanelItemArea::maxScrollBodyHeight());
}

TEST_F(ControlCenterPanelViewTest, ToastShowsOverThePanelAndGoesWithItsMessage) {
  auto& vm = sampleModel(4);
  auto panel = panelFor(vm);
  EXPECT_TRUE(panel->toast()->isHidden());
  vm.showToast("Grant Accessibility to pop open native menus");
  EXPECT_FALSE(panel->toast()->isHidden());
  EXPECT_EQ(panel->toast()->message(), "Grant Accessibility to pop open native menus");
  EXPECT_TRUE(panel->card()->geometry().contains(panel->toast()->geometry()));
  // 3.3 s on the fixture's scheduler takes the toast away again.
  scheduler.advanceBy(3.3);
  EXPECT_TRUE(panel->toast()->isHidden());
}

TEST_F(ControlCenterPanelViewTest, OnlyTheLivePanelCastsAShadowIntoItsMargin) {
  auto& vm = sampleModel(3);
  for (const bool offscreen : {false, true}) {
    SCOPED_TRACE(offscreen ? "render" : "live");
    // The flag false is the live panel and true the render-only one, as the trace names say.
    ControlCenterPanelView panel(vm, &hover, offscreen);
    HeadlessRender::prepare(panel, panel.sizeHint());
    QImage image(panel.size(), QImage::Format_ARGB32_Premultiplied);
    // Rendered onto a transparent image, so any alpha is paint from the panel.
    image.fill(Qt::transparent);
    panel.render(&image);
    const QRect card = panel.card()->geometry();
    // Alpha 8 px below the card's bottom edge, where only a shadow can paint, and at the far
    // corner, which stays empty in both modes.
    const int belowCard = qAlpha(image.pixel(card.center().x(), card.bottom() + 8));
    const int farOutside = qAlpha(image.pixel(2, 2));
    EXPECT_EQ(farOutside, 0);
    if (offscreen) {
      EXPECT_EQ(belowCard, 0);
    } else {
      EXPECT_GT(belowCard, 0);
    }
  }
}

}  // namespace
}  // namespace pellora::testing
