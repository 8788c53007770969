/*
 * Tests IconBoardState, the board built over the item list and the layout store of
 * ViewModelPartsFixture. The tests cover zone moves, reordering, a live drag against its final
 * drop, step moves, featured cards, setting a placement and renaming. IconBoardListsTest checks
 * the zone and edit lists under the board search, the running-only filter and the edit filter.
 * refreshedBoard rebuilds everything in order. It drops the old board, writes the layout and
 * builds new parts. It refreshes the list and completes the latest activation. Only then does it
 * build the board and clear the announcements. Saved bytes and activation counts show which calls
 * write or synchronise.
 */
#include <gtest/gtest.h>

#include "ViewModelPartsFixture.h"
#include "app/viewmodel/IconBoardState.h"

namespace pellora::testing {
namespace {

using Ids = std::vector<std::string>;

constexpr const char* kA = "com.example.a";
constexpr const char* kB = "com.example.b";
constexpr const char* kC = "com.example.c";
constexpr const char* kD = "com.example.d";

// A board over four running menu bar applications with stored placements and orders, hiding
// switched on and the program in /Applications, so that every synchronisation that changes the
// pinned set reaches the visibility service.
class IconBoardStateTest : public ViewModelPartsFixture {
 protected:
  // The same four applications as the view model tests. Hiding is on and the layout places one
  // application in each placement, in the order A, B, C, D.
  IconBoardStateTest() {
    initialLayout.isTopBarHidingEnabled = true;
    initialLayout.placements = {{kA, ItemPlacement::largeCard},
                                {kB, ItemPlacement::circleButton},
                                {kC, ItemPlacement::hidden},
                                {kD, ItemPlacement::pinnedTopBar}};
    initialLayout.sortOrders = {{kA, 0}, {kB, 1}, {kC, 2}, {kD, 3}};
    runAccessory(30, kA, "Alpha");
    runAccessory(31, kB, "Bravo");
    runAccessory(32, kC, "Charlie");
    runAccessory(33, kD, "Delta");
    accessibility.setTrusted(false);
  }

  // A board over the initial layout after the list's first refresh, with its allow-list in force.
  IconBoardState& refreshedBoard() {
    // The old board goes before makeParts builds new parts, and the new board is built over them,
    // so each case starts from the written layout.
    board_.reset();
    writeLayout(initialLayout);
    makeParts();
    itemList().refreshAll(true);
    settle();
    visibility.succeed(visibility.activationCount() - 1);
    settle();
    board_ = std::make_unique<IconBoardState>(changes, itemList(), store());
    clearAnnouncements();
    return *board_;
  }

  const MenuBarAppItem& itemOf(const std::string& bundleID) {
    for (const auto& each : itemList().items()) {
      if (each.bundleIdentifier == bundleID) {
        return each;
      }
    }
    throw std::out_of_range(bundleID);
  }

  bool lastActivationAllows(const std::string& bundleID) const {
    const auto& allowed = visibility.activation(visibility.activationCount() - 1).allowed;
    return std::find(allowed.begin(), allowed.end(), bundleID) != allowed.end();
  }

  UserLayoutConfig initialLayout;

 private:
  std::unique_ptr<IconBoardState> board_;
};

TEST_F(IconBoardStateTest, ZonesMapToPlacementsAndCardsStayCardsInThePanel) {
  struct Case {
    const char* bundle;
    KanbanZone zone;
    ItemPlacement expected;
  };
  // Moving into the panel keeps a large card a large card; every other placement, pinned and
  // hidden included, becomes a circle button.
  const std::vector<Case> cases = {
      {kA, KanbanZone::panel, ItemPlacement::largeCard},
      {kB, KanbanZone::panel, ItemPlacement::circleButton},
      {kC, KanbanZone::panel, ItemPlacement::circleButton},
      {kD, KanbanZone::panel, ItemPlacement::circleButton},
      {kA, KanbanZone::pinned, ItemPlacement::pinnedTopBar},
      {kB, KanbanZone::hidden, ItemPlacement::hidden},
  };
  for (const auto& testCase : cases) {
    auto& board = refreshedBoard();
    board.moveItemToZone(testCase.bundle, testCase.zone);
    EXPECT_EQ(itemOf(testCase.bundle).placement, testCase.expected)
        << testCase.bundle << " -> " << rawValue(testCase.zone);
    // Each move is saved to the file at once, without waiting for a queued write.
    EXPECT_EQ(savedLayout().placements.at(testCase.bundle), testCase.expected) << "written at once";
  }
}

TEST_F(IconBoardStateTest, ReorderingAnItemBeforeItselfChangesAndWritesNothing) {
  auto& board = refreshedBoard();
  const std::string before = layoutBytes();
  const auto items = itemList().items();
  // Even with a different zone and saving on, dropping Charlie onto itself leaves the list, the
  // file and its hidden placement untouched.
  board.reorderInKanban(kC, std::string(kC), KanbanZone::pinned, true);
  settle();
  EXPECT_EQ(layoutBytes(), before);
  EXPECT_EQ(itemList().items(), items);
  EXPECT_EQ(store().config().placements.at(kC), ItemPlacement::hidden);
}

TEST_F(IconBoardStateTest, LiveDragWritesAndSynchronisesNothingUntilTheDrop) {
  auto& board = refreshedBoard();
  const std::string before = layoutBytes();
  const std::size_t activations = visibility.activationCount();
  board.draggingBundleID.set(kC);
  board.targetedZoneID.set("pinned");

  const auto listed = itemList().items();
  // With saving off, each step only moves the item on the board. Charlie shows first in the panel
  // as a circle, then first in the pinned zone. Each step announces the zones once, which gives
  // the count of 2 below.
  board.reorderInKanban(kC, std::string(kA), KanbanZone::panel, false);
  EXPECT_EQ(ids(board.kanbanPanelItems()).front(), kC);
  EXPECT_EQ(board.kanbanPanelItems().front().placement, ItemPlacement::circleButton);
  board.reorderInKanban(kC, std::string(kD), KanbanZone::pinned, false);
  const auto pinned = board.kanbanPinnedItems();
  EXPECT_EQ(ids(pinned).front(), kC);
  EXPECT_EQ(pinned.front().placement, ItemPlacement::pinnedTopBar);
  settle();
  EXPECT_EQ(layoutBytes(), before);
  EXPECT_EQ(visibility.activationCount(), activations);
  EXPECT_EQ(itemList().items(), listed) << "only the board shows the move before the drop";
  EXPECT_EQ(announcements(ViewModelProperty::kanbanZones), 2);

  // The drop clears the drag state, writes Charlie as pinned with the stored orders unchanged, and
  // causes one activation that allows it.
  board.finalizeKanbanDrop();
  EXPECT_EQ(board.draggingBundleID(), std::nullopt);
  EXPECT_EQ(board.targetedZoneID(), std::nullopt);
  const auto saved = savedLayout();
  EXPECT_EQ(saved.placements.at(kC), ItemPlacement::pinnedTopBar);
  EXPECT_EQ(saved.sortOrders,
            (std::map<std::string, std::int64_t>{{kA, 0}, {kB, 1}, {kC, 2}, {kD, 3}}));
  ASSERT_EQ(visibility.activationCount(), activations + 1);
  EXPECT_TRUE(lastActivationAllows(kC));
}

TEST_F(IconBoardStateTest, ReorderWithSavingWritesTheNewOrderAtOnce) {
  auto& board = refreshedBoard();
  // Without a target the item goes to the end. The orders are renumbered from 0, so B, C, D, A get
  // 0 to 3, and Alpha keeps its placement.
  board.reorderInKanban(kA, std::nullopt, KanbanZone::panel, true);
  EXPECT_EQ(ids(itemList().items()), (Ids{kB, kC, kD, kA}));
  EXPECT_EQ(savedLayout().sortOrders,
            (std::map<std::string, std::int64_t>{{kB, 0}, {kC, 1}, {kD, 2}, {kA, 3}}));
  EXPECT_EQ(itemOf(kA).placement, ItemPlacement::largeCard);
}

TEST_F(IconBoardStateTest, StepMovesSwapWithTheNeighbourInTheFilteredList) {
  struct Case {
    const char* search;
    const char* bundle;
    int delta;
    Ids expected;
  };
  // A step swaps the item with its neighbour delta places away in the filtered list. With no
  // neighbour there, as for A by -1, D by +1 or an unknown ID, nothing changes. Charlie by -2
  // swaps with Alpha and leaves Bravo in place.
  const std::vector<Case> cases = {
      {"", kA, -1, {kA, kB, kC, kD}},
      {"", kD, +1, {kA, kB, kC, kD}},
      {"", kA, +1, {kB, kA, kC, kD}},
      {"", kC, -2, {kC, kB, kA, kD}},
      {"", "com.example.unknown", +1, {kA, kB, kC, kD}},
      // With a board search the neighbour comes from the filtered list: Alpha and Charlie.
      {"ha", kA, +1, {kC, kB, kA, kD}},
      {"ha", kC, +1, {kA, kB, kC, kD}},
  };
  for (const auto& testCase : cases) {
    auto& board = refreshedBoard();
    const std::string before = layoutBytes();
    board.settingsSearchText.set(testCase.search);
    board.moveItem(testCase.bundle, testCase.delta);
    EXPECT_EQ(ids(itemList().items()), testCase.expected)
        << testCase.bundle << " by " << testCase.delta << " '" << testCase.search << "'";
    const bool moved = testCase.expected != Ids{kA, kB, kC, kD};
    // The layout is written only when the order actually changed.
    EXPECT_EQ(layoutBytes() != before, moved);
  }
}

TEST_F(IconBoardStateTest, FeaturedCardsTogglePlacementsAndFrontMovesOrder) {
  auto& board = refreshedBoard();
  // Toggling swaps large card and circle button both ways: Alpha becomes a circle and Bravo a
  // card.
  board.toggleFeaturedCard(itemOf(kA));
  board.toggleFeaturedCard(itemOf(kB));
  EXPECT_EQ(itemOf(kA).placement, ItemPlacement::circleButton);
  EXPECT_EQ(itemOf(kB).placement, ItemPlacement::largeCard);
  EXPECT_EQ(savedLayout().placements.at(kB), ItemPlacement::largeCard);

  board.setPlacement(ItemPlacement::pinnedTopBar, kC);
  EXPECT_TRUE(lastActivationAllows(kC));

  board.moveItemToFront(kD);
  EXPECT_EQ(ids(itemList().items()).front(), kD);
  // Moving Delta to the front stores -1, ahead of Alpha's 0, without renumbering the others.
  EXPECT_EQ(savedLayout().sortOrders.at(kD), -1);
}

TEST_F(IconBoardStateTest, RenamingStartsFromTheStoredTitleAndCommitTrims) {
  auto& board = refreshedBoard();
  // The draft starts from the item's current title, here the display name "Alpha".
  board.beginRenaming(itemOf(kA));
  EXPECT_EQ(board.renamingBundleID(), kA);
  EXPECT_EQ(board.renameDraftText(), "Alpha");

  board.renameDraftText.set("  Morning \n");
  // Committing trims the spaces and newline, stores "Morning" as the custom title and ends the
  // rename.
  board.commitRename(kA);
  EXPECT_EQ(board.renamingBundleID(), std::nullopt);
  EXPECT_EQ(board.renameDraftText(), "");
  EXPECT_EQ(savedLayout().customTitles.at(kA), "Morning");
  EXPECT_EQ(itemOf(kA).effectiveTitle(), "Morning");

  MenuBarAppItem untrimmed = itemOf(kA);
  untrimmed.customTitle = "  Morning ";
  board.beginRenaming(untrimmed);
  EXPECT_EQ(board.renameDraftText(), "  Morning ") << "the draft starts untrimmed";
  // A draft of only spaces and a tab trims to nothing, so the commit deletes the stored title
  // rather than saving a blank one.
  board.renameDraftText.set(" \t ");
  board.commitRename(kA);
  EXPECT_EQ(savedLayout().customTitles.count(kA), 0u) << "a blank title removes the stored one";
  EXPECT_EQ(itemOf(kA).customTitle, std::nullopt);
}

// A board over a list with one item of each kind.
class IconBoardListsTest : public ViewModelPartsFixture {
 protected:
  IconBoardListsTest() {
    makeParts();
    // Items are set directly, with one of each kind, so the board reads them without a refresh.
    itemList().items.set(oneItemOfEachKind());
    board_ = std::make_unique<IconBoardState>(changes, itemList(), store());
  }

  IconBoardState& board() { return *board_; }

 private:
  std::unique_ptr<IconBoardState> board_;
};

TEST_F(IconBoardListsTest, ZonesFollowTheBoardSearchAndTheRunningFilter) {
  struct Case {
    const char* search;
    bool onlyRunning;
    Ids pinned;
    Ids panel;
    Ids hidden;
  };
  // The running-only filter drops beta, delta and golf, which are not running. The board search
  // matches within bundle identifiers, so "com" leaves out the two org.sample items. Searching
  // "golf" with running-only finds golf but the filter removes it.
  const std::vector<Case> cases = {
      {"",
       false,
       {"com.example.echo"},
       {"com.example.alpha", "com.example.beta", "org.sample.gamma", "org.sample.delta"},
       {"com.example.foxtrot", "com.example.golf"}},
      {"",
       true,
       {"com.example.echo"},
       {"com.example.alpha", "org.sample.gamma"},
       {"com.example.foxtrot"}},
      {"com",
       false,
       {"com.example.echo"},
       {"com.example.alpha", "com.example.beta"},
       {"com.example.foxtrot", "com.example.golf"}},
      {"Gee", false, {}, {"org.sample.gamma"}, {}},
      // Live text is searched in the panel only.
      {"42", false, {}, {}, {}},
      {"golf", true, {}, {}, {}},
  };
  for (const auto& testCase : cases) {
    board().settingsSearchText.set(testCase.search);
    board().settingsOnlyRunning.set(testCase.onlyRunning);
    EXPECT_EQ(ids(board().kanbanPinnedItems()), testCase.pinned) << "'" << testCase.search << "'";
    EXPECT_EQ(ids(board().kanbanPanelItems()), testCase.panel) << "'" << testCase.search << "'";
    EXPECT_EQ(ids(board().kanbanHiddenItems()), testCase.hidden) << "'" << testCase.search << "'";
  }
}

TEST_F(IconBoardListsTest, EditListFiltersByPlacementAndBoardSearchButNotByRunning) {
  board().settingsOnlyRunning.set(true);
  // The running-only flag is on, yet all seven items stay listed.
  EXPECT_EQ(ids(board().filteredEditItems()).size(), 7u);
  board().editFilter.set(EditFilter::hidden);
  EXPECT_EQ(ids(board().filteredEditItems()), (Ids{"com.example.foxtrot", "com.example.golf"}));
  // The uppercase search still finds golf, so the board search ignores case.
  board().settingsSearchText.set("GOLF");
  EXPECT_EQ(ids(board().filteredEditItems()), Ids{"com.example.golf"});
  board().editFilter.set(EditFilter::circleButton);
  // The filter and the search combine, which leaves the two org.sample circles.
  board().settingsSearchText.set("sample");
  EXPECT_EQ(ids(board().filteredEditItems()), (Ids{"org.sample.gamma", "org.sample.delta"}));
}

}  // namespace
}  // namespace pellora::testing
