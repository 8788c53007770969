/*
 * Widget tests of the settings window's Kanban board. Instead of moving a real pointer, they send
 * drag, drop, help, key and click events straight to cards and zones. Going by the expectations,
 * the ready board holds kA and kB in the panel, kD pinned and kC hidden. Tests that count writes
 * call takeLayoutWrites once first, to drop writes made while setting up. The checks then cover
 * live reordering, the single write on a drop, the quick buttons, renaming, the header controls
 * and the preview strip.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

#include "app/views/board/KanbanAppCard.h"
#include "app/views/board/KanbanBoardPage.h"
#include "app/views/board/KanbanZoneView.h"
#include "app/views/board/LiveTopBarPreviewStrip.h"
#include "app/views/controls/PaintedButton.h"
#include "app/views/settings/BorderlessSettingsWindow.h"
#include "app/views/settings/SettingsWindowView.h"
#include "tests/app/views/settings/SettingsViewFixture.h"

namespace pellora::testing {
namespace {

using Ids = std::vector<std::string>;

// Drag events as the platform delivers them while a card is dragged over the board.
class KanbanBoardTest : public SettingsViewFixture {
 protected:
  KanbanBoardPage& board() { return *view().boardPage(); }
  // When the board has no card for the id, this records a failure that names the id.
  KanbanAppCard& cardOf(const std::string& id) {
    KanbanAppCard* card = board().card(id);
    EXPECT_NE(card, nullptr) << id;
    return *card;
  }

  static void enter(QWidget& target, const QMimeData& data) {
    // Aimed at the target's centre with a move action. The MIME data is only borrowed, so it must
    // outlive the call.
    QDragEnterEvent event(QRect(QPoint(), target.size()).center(), Qt::MoveAction, &data,
                          Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &event);
  }
  static void leave(QWidget& target) {
    QDragLeaveEvent event;
    QApplication::sendEvent(&target, &event);
  }
  static bool drop(QWidget& target, const QMimeData& data) {
    QDropEvent event(QPointF(QRect(QPoint(), target.size()).center()), Qt::MoveAction, &data,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &event);
    // Whether the target accepted the drop is read back from the event after it was delivered.
    return event.isAccepted();
  }

  // Calls the card's hover handler directly, with no synthesised mouse movement.
  void hover(const std::string& id) { cardOf(id).onHoverChanged(true); }
  void click(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    // A click on a hidden widget would exercise nothing, so it stops the test and names the
    // widget.
    ASSERT_FALSE(widget->isHidden()) << widget->objectName().toStdString();
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier,
                      QRect(QPoint(), widget->size()).center());
  }
};

TEST_F(KanbanBoardTest, ZonesShowTheirCardsAndEmptyZonesTheirHint) {
  auto& vm = readyModel();
  // One pinned card and two panel cards. The hidden zone holds kC, so it shows cards, not its
  // hint.
  EXPECT_EQ(board().zoneView(KanbanZone::pinned)->cards().size(), 1U);
  EXPECT_EQ(board().zoneView(KanbanZone::panel)->cards().size(), 2U);
  EXPECT_FALSE(board().zoneView(KanbanZone::hidden)->isShowingEmptyHint());
  vm.moveItemToZone(kC, KanbanZone::panel);
  // Moving the only hidden card out leaves the hidden zone empty, so its hint appears.
  EXPECT_TRUE(board().zoneView(KanbanZone::hidden)->isShowingEmptyHint());
  EXPECT_EQ(cardOf(kC).zone(), KanbanZone::panel);
}

// The zones are filled in board order, so a card that moves up or down the board is taken in by
// its new zone before or after its old zone lets it go; either way it must stay on screen.
TEST_F(KanbanBoardTest, AMovedCardStaysVisibleInItsNewZone) {
  struct Move {
    const char* id;
    KanbanZone to;
  };
  auto& vm = readyModel();
  // The moves go both up and down the board, and kA moves twice, so both fill orders described
  // above are covered.
  for (const Move move : {Move{kA, KanbanZone::pinned}, Move{kC, KanbanZone::panel},
                          Move{kB, KanbanZone::hidden}, Move{kA, KanbanZone::hidden}}) {
    vm.moveItemToZone(move.id, move.to);
    const auto& shown = board().zoneView(move.to)->cards();
    // The card must be among the new zone's cards and not hidden.
    EXPECT_NE(std::find(shown.begin(), shown.end(), &cardOf(move.id)), shown.end()) << move.id;
    EXPECT_FALSE(cardOf(move.id).isHidden()) << move.id << " moved to " << rawValue(move.to);
  }
}

TEST_F(KanbanBoardTest, DragOverACardReordersLiveAndTheDropWritesOnce) {
  auto& vm = readyModel();
  ASSERT_EQ(panelOrder(vm), (Ids{kA, kB}));
  KanbanAppCard& dragged = cardOf(kB);
  std::unique_ptr<QMimeData> data(dragged.makeDragData());
  EXPECT_EQ(data->text().toStdString(), kB);
  dragged.beginDrag();
  // Discards writes made while the drag began, so the counts below start from zero.
  takeLayoutWrites();

  enter(dragged, *data);  // over itself: nothing moves
  EXPECT_EQ(panelOrder(vm), (Ids{kA, kB}));
  enter(cardOf(kA), *data);
  EXPECT_EQ(panelOrder(vm), (Ids{kB, kA})) << "the board reorders before the drop";
  // The targeted zone is reported by its string id.
  EXPECT_EQ(vm.targetedZoneID(), std::optional<std::string>("panel"));
  EXPECT_TRUE(cardOf(kB).state().isDragging);
  enter(cardOf(kD), *data);  // a pinned card: joins the pinned zone in front of it
  EXPECT_EQ(ids(vm.kanbanPinnedItems()), (Ids{kB, kD}));
  EXPECT_EQ(takeLayoutWrites(), 0) << "nothing is written while hovering";

  // Only the drop commits: one write, the drag state cleared and kB saved as pinned.
  EXPECT_TRUE(drop(cardOf(kD), *data));
  EXPECT_EQ(takeLayoutWrites(), 1);
  EXPECT_FALSE(vm.draggingBundleID().has_value());
  EXPECT_EQ(savedLayout().placements.at(kB), ItemPlacement::pinnedTopBar);
}

TEST_F(KanbanBoardTest, CancelledDragWritesNothing) {
  auto& vm = readyModel();
  KanbanAppCard& dragged = cardOf(kB);
  std::unique_ptr<QMimeData> data(dragged.makeDragData());
  dragged.beginDrag();
  takeLayoutWrites();
  enter(cardOf(kA), *data);
  // Ending the drag without a drop acts as a cancel: nothing written, and both drag id and target
  // cleared.
  KanbanAppCard::endDrag(vm.board(), kB);
  EXPECT_EQ(takeLayoutWrites(), 0);
  EXPECT_FALSE(vm.draggingBundleID().has_value());
  EXPECT_FALSE(vm.targetedZoneID().has_value());
}

TEST_F(KanbanBoardTest, DropOnAZoneMovesTheCardThereAndWritesOnce) {
  auto& vm = readyModel();
  vm.moveItemToZone(kC, KanbanZone::panel);
  KanbanZoneView& hidden = *board().zoneView(KanbanZone::hidden);
  ASSERT_TRUE(hidden.isShowingEmptyHint());
  KanbanAppCard& dragged = cardOf(kA);
  std::unique_ptr<QMimeData> data(dragged.makeDragData());
  dragged.beginDrag();
  takeLayoutWrites();
  // Entering the zone itself, not a card, targets it by id.
  enter(hidden, *data);
  EXPECT_EQ(vm.targetedZoneID(), std::optional<std::string>("hidden"));
  EXPECT_TRUE(drop(hidden, *data));
  EXPECT_EQ(ids(vm.kanbanHiddenItems()), (Ids{kA}));
  EXPECT_EQ(takeLayoutWrites(), 1);
  // The drop also clears the zone target.
  EXPECT_FALSE(vm.targetedZoneID().has_value());
}

TEST_F(KanbanBoardTest, ZoneLeaveClearsOnlyItsOwnTarget) {
  auto& vm = readyModel();
  QMimeData data;
  data.setText("text from elsewhere");
  KanbanZoneView& hidden = *board().zoneView(KanbanZone::hidden);
  // Foreign text still makes the zone the target.
  enter(hidden, data);
  EXPECT_EQ(vm.targetedZoneID(), std::optional<std::string>("hidden"));
  leave(hidden);
  EXPECT_FALSE(vm.targetedZoneID().has_value());
  enter(hidden, data);
  vm.targetedZoneID.set("panel");  // the pointer already reached a card of the panel zone
  leave(hidden);
  // The leave did not clear it, because the target now names another zone.
  EXPECT_EQ(vm.targetedZoneID(), std::optional<std::string>("panel"));
}

TEST_F(KanbanBoardTest, DropWithoutACardDragMovesNothingAndOnlyFinalizes) {
  auto& vm = readyModel();
  const auto before = ids(vm.thirdPartyItems());
  QMimeData data;
  // The text is no card's bundle id, so the drop cannot move a card.
  data.setText("text from elsewhere");
  takeLayoutWrites();
  enter(*board().zoneView(KanbanZone::hidden), data);
  // The zone still accepts the drop, nothing moves, and finishing the drag writes the layout once.
  EXPECT_TRUE(drop(*board().zoneView(KanbanZone::hidden), data));
  EXPECT_EQ(ids(vm.kanbanHiddenItems()), (Ids{kC}));
  EXPECT_EQ(ids(vm.thirdPartyItems()), before);
  EXPECT_EQ(takeLayoutWrites(), 1);
}

TEST_F(KanbanBoardTest, QuickButtonsPinHideAndRestore) {
  auto& vm = readyModel();
  struct Case {
    const char* id;
    const char* button;
    KanbanZone expected;
  };
  // Each button toggles: pressed on a card already in its zone, it sends the card back to the
  // panel. The cases run in order on one board.
  const std::vector<Case> cases = {
      {kD, "pin", KanbanZone::panel},    // unpin a pinned card
      {kB, "pin", KanbanZone::pinned},   // pin a panel card
      {kC, "hide", KanbanZone::panel},   // restore a hidden card
      {kA, "hide", KanbanZone::hidden},  // hide a panel card
  };
  for (const auto& c : cases) {
    hover(c.id);
    // The buttons are found by object name, so the names "pin" and "hide" are part of the card's
    // contract.
    click(cardOf(c.id).findChild<QWidget*>(c.button));
    EXPECT_EQ(cardOf(c.id).zone(), c.expected) << c.id << " " << c.button;
  }
  // The last case is checked in the saved file too, not only on screen.
  EXPECT_EQ(savedLayout().placements.at(kA), ItemPlacement::hidden);
  (void)vm;
}

TEST_F(KanbanBoardTest, QuickButtonsShowOnlyWhileHovered) {
  readyModel();
  KanbanAppCard& card = cardOf(kB);
  EXPECT_TRUE(card.pinButton()->isHidden());
  hover(kB);
  EXPECT_FALSE(card.pinButton()->isHidden());
  // Hovering another card hides kB's buttons again.
  hover(kA);
  EXPECT_TRUE(card.pinButton()->isHidden());
}

// The scroll bar lies over the board, not beside it: when starting applications make the board
// scroll, the cards keep their width and columns, so none moves away under the pointer.
TEST_F(KanbanBoardTest, CardsKeepTheirWidthWhenTheBoardStartsToScroll) {
  auto& vm = readyModel();
  // Showing the window makes the board get a real size, so the scroll range means something.
  controller().show(SettingsTab::apps);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(controller().window()));
  const QScrollBar& bar = *board().findChild<QScrollArea*>()->verticalScrollBar();
  ASSERT_EQ(bar.maximum(), 0) << "four cards fit";
  const int width = cardOf(kA).width();
  for (int i = 0; i < 12; ++i) {
    // Twelve more accessory applications, with pids from 200, so the board has more cards than
    // fit.
    runAccessory(200 + i, "com.example.more" + std::to_string(i), "More " + std::to_string(i));
  }
  // The new applications only reach the board after a refresh and after the scheduler has run.
  vm.refreshAll(false);
  settle();
  ASSERT_TRUE(QTest::qWaitFor([&bar] { return bar.maximum() > 0; })) << "the board scrolls";
  // Lets the layout settle after the scroll bar appears, before the width is compared.
  QApplication::processEvents();
  EXPECT_EQ(cardOf(kA).width(), width);
}

TEST_F(KanbanBoardTest, FeaturedStarOnlyOnPanelCardsInBentoDensity) {
  auto& vm = readyModel();
  // In compact density no card shows a star.
  vm.setDensityMode(PanelDensityMode::compact);
  EXPECT_TRUE(cardOf(kA).starButton()->isHidden());
  vm.setDensityMode(PanelDensityMode::standard);
  EXPECT_FALSE(cardOf(kA).starButton()->isHidden());
  EXPECT_TRUE(cardOf(kD).starButton()->isHidden()) << "pinned cards have no star";
  EXPECT_TRUE(cardOf(kC).starButton()->isHidden()) << "hidden cards have no star";
  // kA starts featured, so its star offers removal. A click demotes it to circleButton and the
  // tooltip flips.
  EXPECT_EQ(cardOf(kA).starButton()->toolTip().toStdString(), "Remove from Featured Pills");
  click(cardOf(kA).starButton());
  EXPECT_EQ(cardOf(kA).item().placement, ItemPlacement::circleButton);
  EXPECT_EQ(cardOf(kA).starButton()->toolTip().toStdString(), "Mark as Featured Pill");
}

TEST_F(KanbanBoardTest, RenameCommitsCancelsAndBlankRestoresTheName) {
  auto& vm = readyModel();
  KanbanAppCard& card = cardOf(kB);
  hover(kB);
  click(card.renameButton());
  // The rename button opens the field for kB, and the view model records kB as the card being
  // renamed.
  ASSERT_EQ(vm.renamingBundleID(), std::optional<std::string>(kB));
  ASSERT_NE(card.renameField(), nullptr);
  EXPECT_TRUE(card.pinButton()->isHidden()) << "no quick buttons while renaming";
  // Selecting all first makes the typed text replace the old title.
  card.renameField()->selectAll();
  QTest::keyClicks(card.renameField(), "Bee");
  QTest::keyClick(card.renameField(), Qt::Key_Return);
  EXPECT_FALSE(vm.renamingBundleID().has_value());
  EXPECT_EQ(cardOf(kB).item().effectiveTitle(), "Bee");

  vm.beginRenaming(cardOf(kB).item());
  cardOf(kB).renameField()->selectAll();
  QTest::keyClicks(cardOf(kB).renameField(), "Other");
  click(cardOf(kB).cancelButton());
  // Cancel keeps the committed title "Bee".
  EXPECT_EQ(cardOf(kB).item().effectiveTitle(), "Bee");

  vm.beginRenaming(cardOf(kB).item());
  cardOf(kB).renameField()->selectAll();
  // Clears the field, then types only spaces. Committing a blank title brings back the display
  // name "Bravo".
  QTest::keyClick(cardOf(kB).renameField(), Qt::Key_Backspace);
  QTest::keyClicks(cardOf(kB).renameField(), "   ");
  click(cardOf(kB).commitButton());
  EXPECT_EQ(cardOf(kB).item().effectiveTitle(), "Bravo");
}

TEST_F(KanbanBoardTest, HeaderControlsCallTheViewModel) {
  auto& vm = readyModel();
  controller().show(SettingsTab::apps);
  QTest::keyClicks(board().searchField(), "alp");
  EXPECT_EQ(vm.settingsSearchText(), "alp");
  // The search filters the board's zones as well as setting the view model's text.
  EXPECT_EQ(board().zoneView(KanbanZone::panel)->cards().size(), 1U);
  // Pending events are handled before click(), which asserts the button is not hidden.
  QApplication::processEvents();
  click(board().clearSearchButton());
  EXPECT_EQ(vm.settingsSearchText(), "");
  EXPECT_TRUE(board().searchField()->text().isEmpty());
  // The button toggles the running-only switch on and off.
  click(board().runningOnlyButton());
  EXPECT_TRUE(vm.settingsOnlyRunning());
  click(board().runningOnlyButton());
  EXPECT_FALSE(vm.settingsOnlyRunning());
  // Echo starts after the model was made, so only the rescan and the scheduler run bring its card.
  runAccessory(40, "com.example.e", "Echo");
  click(board().rescanButton());
  settle();
  EXPECT_NE(board().card("com.example.e"), nullptr) << "rescan refreshes the list";
}

TEST_F(KanbanBoardTest, PreviewStripShowsAtMostEightPinnedIcons) {
  for (int i = 0; i < 10; ++i) {
    const std::string id = "com.example.pin" + std::to_string(i);
    // Ten running applications, pids 100 to 109, all pinned in the initial layout before the model
    // is made.
    runAccessory(100 + i, id, "Pin" + std::to_string(i));
    initialLayout.placements[id] = ItemPlacement::pinnedTopBar;
  }
  readyModel();
  for (auto* strip : view().findChildren<QWidget*>()) {
    if (auto* preview = dynamic_cast<LiveTopBarPreviewStrip*>(strip)) {
      // Every strip found is checked. Ten pinned icons are cut to eight.
      EXPECT_EQ(preview->shownBundles().size(), 8U);
    }
  }
}

// The warning of an application outside the applications folder explains itself where it is
// drawn, and only there.
TEST_F(KanbanBoardTest, TheWarningTriangleHasItsTooltip) {
  const std::string outside = "com.example.outside";
  // Runs from /opt, outside the applications folder, and is pinned so its card is on the board.
  run(41, outside, "/opt/Outside.app", ActivationPolicy::accessory, "Outside");
  initialLayout.placements[outside] = ItemPlacement::pinnedTopBar;
  auto& vm = readyModel();
  controller().show(SettingsTab::apps);
  KanbanAppCard& card = cardOf(outside);
  ASSERT_TRUE(card.item().runsOutsideApplications);
  // Renders the card once so its layout is in place before its points are probed.
  card.grab();
  const QString expected = QString::fromStdString(vm.L().tipOutsideAppsWarning());
  int shownAt = 0;
  // Probes every second pixel in both directions, so a card of 200 by 100 gives 5000 probes.
  for (int y = 0; y < card.height(); y += 2) {
    for (int x = 0; x < card.width(); x += 2) {
      const QPoint global = card.mapToGlobal(QPoint(x, y));
      QToolTip::showText(global, "-", &card);  // hiding is delayed; a placeholder is not
      QHelpEvent help(QEvent::ToolTip, QPoint(x, y), global);
      QApplication::sendEvent(&card, &help);
      shownAt += QToolTip::text() == expected ? 1 : 0;
    }
  }
  EXPECT_GT(shownAt, 0) << "over the triangle";
  // Fewer than one probe in ten may show it. For 200 by 100 that is under 500 of the 5000.
  EXPECT_LT(shownAt, card.width() * card.height() / 40) << "nowhere else";
  // The check also holds the other way: a card inside the folder has no warning.
  EXPECT_FALSE(cardOf(kD).item().runsOutsideApplications);
}

// The strip previews the pinned zone as the board filters it, so it follows the search and the
// running-only switch.
TEST_F(KanbanBoardTest, PreviewStripFollowsTheSearchAndTheRunningOnlySwitch) {
  const std::string stopped = "com.example.stopped";
  initialLayout.placements[stopped] = ItemPlacement::pinnedTopBar;
  // Sort order 9 puts the stopped application after kD in the pinned zone.
  initialLayout.sortOrders[stopped] = 9;
  install(stopped, "Stopped");
  auto& vm = readyModel();
  controller().show(SettingsTab::apps);
  LiveTopBarPreviewStrip* strip = nullptr;
  for (QWidget* child : view().findChildren<QWidget*>()) {
    // Keeps the first strip found.
    strip = strip ? strip : dynamic_cast<LiveTopBarPreviewStrip*>(child);
  }
  ASSERT_NE(strip, nullptr);
  ASSERT_EQ(strip->shownBundles(), (Ids{kD, stopped}));
  QTest::keyClicks(board().searchField(), "stop");
  // The search leaves only the stopped application's icon.
  EXPECT_EQ(strip->shownBundles(), (Ids{stopped}));
  click(board().clearSearchButton());
  // With the search cleared, running-only drops the stopped application and keeps kD.
  click(board().runningOnlyButton());
  EXPECT_EQ(strip->shownBundles(), (Ids{kD}));
  (void)vm;
}

}  // namespace
}  // namespace pellora::testing
