#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

#include "OnScreenBoardFixture.h"

namespace pellora::testing {
namespace {

using Ids = std::vector<std::string>;

using KanbanDragTest = OnScreenBoardFixture;

// The dragged card's application quits while the card is in the air, and the running-only
// board lets the card go: the drag must end without touching it.
TEST_F(KanbanDragTest, ACardWhoseApplicationQuitsDuringItsDragIsLetGoSafely) {
  auto& vm = boardOnScreen();
  vm.settingsOnlyRunning.set(true);
  auto bravo = workspace.runningApplicationsWithBundleIdentifier(kB);
  ASSERT_EQ(bravo.size(), 1U);
  runScript(join(startDragging(kB),
                 {over(kA, "panel"),
                  meanwhile("Bravo quits",
                            [&] {
                              std::static_pointer_cast<FakeRunningApplication>(bravo.front())
                                  ->setTerminated(true);
                              vm.refreshAll(false);
                              settle();
                            }),
                  {"the card is let go", [] {}, [this] { return board().card(kB) == nullptr; }},
                  over(kA, "panel"),
                  release()}));
  EXPECT_FALSE(vm.draggingBundleID().has_value());
  EXPECT_EQ(board().card(kB), nullptr);
  EXPECT_EQ(panelOrder(vm), (Ids{kA}));
}

// A card held at the bottom edge of the board scrolls it down to the zones out of view, and held
// at the top edge scrolls it back, within the one drag.
TEST_F(KanbanDragTest, ACardHeldAtAnEdgeScrollsTheBoard) {
  for (int i = 0; i < 14; ++i) {
    runAccessory(200 + i, "com.example.more" + std::to_string(i), "More " + std::to_string(i));
  }
  boardOnScreen();
  QScrollArea& area = *board().findChild<QScrollArea*>();
  const QScrollBar& bar = *area.verticalScrollBar();
  ASSERT_TRUE(QTest::qWaitFor([&bar] { return bar.maximum() > 0; })) << "the board scrolls";
  ASSERT_EQ(bar.value(), 0);
  const QWidget& view = *area.viewport();
  const QPoint bottom = view.mapToGlobal(QPoint(view.width() / 2, view.height() - 4));
  const QPoint top = view.mapToGlobal(QPoint(view.width() / 2, 4));
  runScript(join(startDragging(kB), {{"held at the bottom edge", [&] { input_->moveTo(bottom); },
                                      [&] { return bar.value() == bar.maximum(); }},
                                     {"held at the top edge", [&] { input_->moveTo(top); },
                                      [&] { return bar.value() == 0; }},
                                     escape()}));
}

// Escape ends the drag where it started: the board as it was, nothing written.
TEST_F(KanbanDragTest, EscapeRestoresTheBoardAndWritesNothing) {
  auto& vm = boardOnScreen();
  const std::string before = layoutBytes();
  // The drag targets the panel zone from its start, on the card's own place: over A counts once
  // the board has followed it there.
  runScript(
      join(startDragging(kB),
           {over(kA, "panel"),
            {"reordered live", [] {},
             [&] {
               return panelOrder(vm) == Ids{kB, kA};
             }},
            meanwhile("still dragging", [&] { EXPECT_TRUE(board().card(kB)->state().isDragging); }),
            over(kD, "pinned"),
            escape()}));
  EXPECT_EQ(panelOrder(vm), (Ids{kA, kB}));
  EXPECT_EQ(ids(vm.kanbanPinnedItems()), (Ids{kD}));
  EXPECT_FALSE(board().card(kB)->state().isDragging);
  EXPECT_FALSE(vm.targetedZoneID().has_value());
  EXPECT_EQ(takeLayoutWrites(), 0);
  EXPECT_EQ(layoutBytes(), before);
}

// An application seen for the first time mid-drag writes its own placement: the layout file
// must still hold none of the unfinished move, which reaches it only with the drop.
TEST_F(KanbanDragTest, AWriteDuringTheDragHoldsNoneOfTheUnfinishedMove) {
  auto& vm = boardOnScreen();
  UserLayoutConfig midDrag;
  runScript(join(startDragging(kB), {over(kA, "panel"), over(kD, "pinned"),
                                     meanwhile("Echo starts",
                                               [&] {
                                                 runAccessory(40, "com.example.e", "Echo");
                                                 vm.refreshAll(false);
                                                 settle();
                                                 midDrag = savedLayout();
                                               }),
                                     over(kD, "pinned"), release()}));
  ASSERT_EQ(midDrag.placements.count("com.example.e"), 1U) << "the first-seen write happened";
  EXPECT_EQ(midDrag.placements.at(kB), ItemPlacement::circleButton);
  EXPECT_LT(midDrag.sortOrders.at(kA), midDrag.sortOrders.at(kB));
  const UserLayoutConfig dropped = savedLayout();
  EXPECT_EQ(dropped.placements.at(kB), ItemPlacement::pinnedTopBar);
  EXPECT_LT(dropped.sortOrders.at(kB), dropped.sortOrders.at(kD));
}

// A featured card carried over the pinned zone and back into the panel is still featured.
TEST_F(KanbanDragTest, AFeaturedCardPassingThePinnedZoneStaysFeatured) {
  auto& vm = boardOnScreen();
  ASSERT_EQ(board().card(kA)->item().placement, ItemPlacement::largeCard);
  runScript(join(
      startDragging(kA),
      {over(kD, "pinned"), over(kB, "panel"),
       meanwhile("still featured in the panel",
                 [&] { EXPECT_EQ(board().card(kA)->item().placement, ItemPlacement::largeCard); }),
       release()}));
  EXPECT_EQ(board().card(kA)->item().placement, ItemPlacement::largeCard);
  EXPECT_EQ(savedLayout().placements.at(kA), ItemPlacement::largeCard);
  EXPECT_EQ(panelOrder(vm), (Ids{kA, kB}));
}

// The board's text fields refuse its cards: nothing is typed, and the drag ends either way. Over
// the search field nothing takes the card and the drag is undone; a rename field lies on its
// card, which takes the drop like any card.
TEST_F(KanbanDragTest, ACardDroppedOnATextFieldTypesNothing) {
  auto& vm = boardOnScreen();
  struct Field {
    const char* name;
    std::function<QLineEdit*()> find;
    Ids panel;
    Ids pinned;
    int writes;
  };
  const std::vector<Field> fields = {
      {"board search", [this] { return board().searchField(); }, {kA, kB}, {kD}, 0},
      {"rename field of a pinned card",
       [this, &vm] {
         vm.beginRenaming(board().card(kD)->item());
         return board().card(kD)->renameField();
       },
       {kA},
       {kB, kD},
       1},
  };
  for (const Field& field : fields) {
    SCOPED_TRACE(field.name);
    QLineEdit* target = field.find();
    ASSERT_NE(target, nullptr);
    QApplication::processEvents();
    const QString textBefore = target->text();
    runScript(join(startDragging(kB),
                   {over(kA, "panel"), overWidget("over the field", *target), release()}));
    EXPECT_EQ(target->text(), textBefore);
    EXPECT_FALSE(board().card(kB)->state().isDragging);
    EXPECT_EQ(panelOrder(vm), field.panel);
    EXPECT_EQ(ids(vm.kanbanPinnedItems()), field.pinned);
    EXPECT_EQ(takeLayoutWrites(), field.writes);
  }
}

}  // namespace
}  // namespace pellora::testing
