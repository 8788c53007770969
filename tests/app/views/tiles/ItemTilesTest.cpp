/*
 * Checks the item tiles and their context menu, with the colour scheme pinned to light and
 * animations switched off. ItemContextMenu is asked for rows, a QMenu and tooltips built from one
 * sample MenuBarAppItem. The circle button, large pill card and pinned mini chip views are
 * rendered headlessly or sent hover, click, context-menu, middle-click and wheel events. Every
 * callback they fire is recorded as a string in a CallLog, so each test compares the recorded
 * order with the one it expects. SetUp and TearDown set and then release global appearance and
 * motion state, so renders and scale values repeat the same way from test to test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QWheelEvent>

#include "app/views/kit/Appearance.h"
#include "app/views/kit/HeadlessRender.h"
#include "app/views/motion/Motion.h"
#include "app/views/tiles/CircleTileButtonView.h"
#include "app/views/tiles/ItemContextMenu.h"
#include "app/views/tiles/LargePillCardView.h"
#include "app/views/tiles/PinnedMiniChipView.h"
#include "tests/app/views/panel/PanelFixture.h"

namespace pellora::testing {
namespace {

// Which callback ran, in order, with the placement for placement changes.
struct CallLog {
  // Every callback appends here, so the order of entries is the order in which the code under test
  // fired them; tests make a fresh log or clear it between cases.
  std::vector<std::string> calls;

  // Each lambda captures this, so the returned callbacks must not outlive the CallLog. onMiddleTap
  // and onScroll are not set here, and the middle-click test relies on their being left empty
  // unless a case adds them.
  ItemTileCallbacks callbacks() {
    return {
        .onHoverChanged = [this](bool entered) { calls.push_back(entered ? "enter" : "leave"); },
        .onPrimaryTap = [this] { calls.push_back("primary"); },
        .onSecondaryTap = [this] { calls.push_back("secondary"); },
        .onOpenMainWindow = [this] { calls.push_back("openMainWindow"); },
        .onChangePlacement =
            [this](ItemPlacement placement) {
              // rawValue gives the placement's name as the tests expect it, e.g.
              // ItemPlacement::hidden is logged as "placement:hidden".
              calls.push_back("placement:" + std::string(rawValue(placement)));
            },
        .onMoveToFront = [this] { calls.push_back("moveToFront"); },
        .onTerminate = [this] { calls.push_back("terminate"); },
    };
  }
};

// The display name "Clock" is what shows up in "Quit Clock" and in the tooltips; live is the
// optional status text that the tooltip test varies.
MenuBarAppItem item(bool running, ItemPlacement placement = ItemPlacement::circleButton,
                    std::optional<std::string> live = std::nullopt) {
  return {.bundleIdentifier = "com.example.clock",
          .displayName = "Clock",
          .liveStatusText = std::move(live),
          .isRunning = running,
          .placement = placement};
}

class ItemTilesTest : public ::testing::Test {
 protected:
  // A fixed light scheme keeps the accent and background colours stable for pixel comparisons, and
  // with animations off a hover scale change is readable at once.
  void SetUp() override {
    Appearance::forceColorScheme(ColorScheme::light);
    Motion::setAnimationsEnabled(false);
  }
  // Restores the automatic scheme and animations so that later tests in the same process start
  // from the defaults.
  void TearDown() override {
    Appearance::forceColorScheme(std::nullopt);
    Motion::setAnimationsEnabled(true);
  }
  // English strings, so row texts can be compared literally.
  const L10n english{ResolvedLanguage::en};
};

// Every row with an action is triggered in turn, so the log must match the row order exactly. A
// stopped item loses the right-click row, the divider before Quit, and Quit itself, which leaves 8
// rows instead of 11.
TEST_F(ItemTilesTest, ContextMenuRowsOfARunningAndAStoppedItem) {
  struct Case {
    bool running;
    std::vector<std::string> rows;  // "-" is a divider
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {true,
       {"Click Menu Bar Icon", "Right-Click Menu Bar Icon", "Open App Window", "-",
        "Move to: Pin in Menu Bar", "Move to: Featured Pill", "Move to: Pellora Panel",
        "Move to: Always Hidden", "Move to Front", "-", "Quit Clock"},
       {"primary", "secondary", "openMainWindow", "placement:pinnedTopBar", "placement:largeCard",
        "placement:circleButton", "placement:hidden", "moveToFront", "terminate"}},
      {false,
       {"Click Menu Bar Icon", "Open App Window", "-", "Move to: Pin in Menu Bar",
        "Move to: Featured Pill", "Move to: Pellora Panel", "Move to: Always Hidden",
        "Move to Front"},
       {"primary", "openMainWindow", "placement:pinnedTopBar", "placement:largeCard",
        "placement:circleButton", "placement:hidden", "moveToFront"}},
  };
  for (const Case& c : cases) {
    CallLog log;
    const auto rows =
        ItemContextMenu::rows(item(c.running, ItemPlacement::largeCard), log.callbacks(), english);
    std::vector<std::string> texts;
    for (const auto& row : rows) {
      texts.push_back(row.isDivider ? "-" : row.text);
      if (!row.isDivider) {
        // Dividers have no action, so only the other rows are triggered.
        row.action();
      }
      // The item is built with largeCard placement, so only the Featured Pill row may be checked,
      // and only Quit may be destructive.
      EXPECT_EQ(row.isChecked, row.text == "Move to: Featured Pill") << row.text;
      EXPECT_EQ(row.isDestructive, row.text == "Quit Clock") << row.text;
    }
    EXPECT_EQ(texts, c.rows) << "running " << c.running;
    EXPECT_EQ(log.calls, c.calls) << "running " << c.running;
  }
}

// Choosing the placement that is already checked is not filtered out: the row still calls
// onChangePlacement with the same value.
TEST_F(ItemTilesTest, ChoosingTheCurrentPlacementAgainStillCallsBack) {
  CallLog log;
  const auto rows =
      ItemContextMenu::rows(item(true, ItemPlacement::hidden), log.callbacks(), english);
  const auto current =
      std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.isChecked; });
  ASSERT_NE(current, rows.end());
  EXPECT_EQ(current->text, "Move to: Always Hidden");
  current->action();
  EXPECT_EQ(log.calls, std::vector<std::string>{"placement:hidden"});
}

TEST_F(ItemTilesTest, MenuOfATileRunsTheChosenEntryAfterClosing) {
  // itemContextMenu takes no L10n argument, so the current language is set first to get English
  // texts.
  L10n::setCurrent(english);
  CallLog log;
  QWidget parent;
  QMenu* menu = ItemContextMenu::itemContextMenu(item(false), log.callbacks(), &parent);
  const auto actions = menu->actions();
  // For a stopped item index 2 is the divider after Open App Window, and indices 3 to 6 are the
  // four placement rows. That makes 5 the Pellora Panel row for the default circleButton
  // placement, and 7 Move to Front.
  ASSERT_EQ(actions.size(), 8);
  EXPECT_TRUE(actions[2]->isSeparator());
  EXPECT_TRUE(actions[5]->property("isChecked").toBool()) << "circleButton is the current one";
  EXPECT_FALSE(actions[6]->property("isChecked").toBool());
  EXPECT_FALSE(actions[5]->icon().isNull()) << "the current placement carries a checkmark";
  // The chosen action is deferred until the event loop runs. The log is therefore still empty
  // right after trigger and holds the call only after processEvents.
  actions[7]->trigger();
  EXPECT_TRUE(log.calls.empty()) << "runs once the menu has gone";
  QApplication::processEvents();
  EXPECT_EQ(log.calls, std::vector<std::string>{"moveToFront"});
  delete menu;
}

TEST_F(ItemTilesTest, TooltipIsTheTitleWithTheLiveStatusWhenThereIsOne) {
  // A status that is only whitespace is dropped, and surrounding spaces are trimmed, so " 12:40 "
  // gives "Clock · 12:40".
  EXPECT_EQ(ItemContextMenu::tooltip(item(true)), "Clock");
  EXPECT_EQ(ItemContextMenu::tooltip(item(true, ItemPlacement::circleButton, "  ")), "Clock");
  EXPECT_EQ(ItemContextMenu::tooltip(item(true, ItemPlacement::circleButton, " 12:40 ")),
            "Clock · 12:40");
  CallLog log;
  const CircleTileButtonView tile(item(true, ItemPlacement::circleButton, "12:40"), sampleIcon(1),
                                  PanelDensityMode::compact, false, log.callbacks());
  EXPECT_EQ(tile.toolTip(), QString::fromUtf8("Clock · 12:40"));

  // The item's own tooltip replaces both.
  MenuBarAppItem tipped = item(true, ItemPlacement::circleButton, "12:40");
  // item() leaves toolTip unset, so it is assigned afterwards on a copy.
  tipped.toolTip = "3 unread messages";
  const CircleTileButtonView own(tipped, sampleIcon(1), PanelDensityMode::compact, false,
                                 log.callbacks());
  EXPECT_EQ(own.toolTip(), QString("3 unread messages"));
}

TEST_F(ItemTilesTest, EveryTileMarksAnItemAskingForAttentionWithAnAccentDot) {
  // Pixels that differ from the unmarked tile and have the accent's colour.
  const auto markPixels = [](const QImage& marked, const QImage& plain) {
    const QColor accent = Appearance::accentColor();
    int count = 0;
    for (int y = 0; y < marked.height(); ++y) {
      for (int x = 0; x < marked.width(); ++x) {
        const QColor colour = marked.pixelColor(x, y);
        if (colour != plain.pixelColor(x, y) && std::abs(colour.red() - accent.red()) < 16 &&
            std::abs(colour.green() - accent.green()) < 16 &&
            std::abs(colour.blue() - accent.blue()) < 16) {
          ++count;
        }
      }
    }
    return count;
  };
  CallLog log;
  // kind 0, 1 and 2 pick the circle, the card and the chip. Each tile is widened to at least 120
  // pixels and keeps its hinted height.
  const auto render = [&](int kind, MenuBarItemStatus status) {
    MenuBarAppItem shown = item(true);
    shown.status = status;
    std::unique_ptr<ItemTileButton> tile;
    if (kind == 0) {
      tile = std::make_unique<CircleTileButtonView>(shown, sampleIcon(1), PanelDensityMode::compact,
                                                    false, log.callbacks());
    } else if (kind == 1) {
      tile = std::make_unique<LargePillCardView>(shown, sampleIcon(1), PanelDensityMode::standard,
                                                 false, log.callbacks());
    } else {
      tile = std::make_unique<PinnedMiniChipView>(shown, sampleIcon(1), false, log.callbacks());
    }
    HeadlessRender::prepare(*tile, tile->sizeHint().expandedTo(QSize(120, 0)));
    return HeadlessRender::render(*tile);
  };
  for (int kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kind);
    const QImage plain = render(kind, MenuBarItemStatus::active);
    // needsAttention must add at least 40 accent pixels, while passive must render pixel for pixel
    // the same as active.
    EXPECT_GE(markPixels(render(kind, MenuBarItemStatus::needsAttention), plain), 40);
    EXPECT_EQ(render(kind, MenuBarItemStatus::passive), plain) << "an idle item is not marked";
  }
}

TEST_F(ItemTilesTest, CircleTileShowsItsTitleExceptInTheDensestLayout) {
  CallLog log;
  const CircleTileButtonView mini(item(true), sampleIcon(1), PanelDensityMode::miniIcons, false,
                                  log.callbacks());
  EXPECT_FALSE(mini.showsTitle());
  EXPECT_EQ(mini.sizeHint(), QSize(44, 44)) << "32 + 2 x 6 both ways";
  for (const auto density : {PanelDensityMode::compact, PanelDensityMode::standard}) {
    const CircleTileButtonView tile(item(true), sampleIcon(1), density, false, log.callbacks());
    EXPECT_TRUE(tile.showsTitle());
    EXPECT_EQ(tile.shownTitle(), "Clock");
    // compact and standard share the same 30-pixel icon; only miniIcons hides the title.
    EXPECT_EQ(tile.iconSide(), 30);
    EXPECT_GT(tile.sizeHint().height(), 44);
    EXPECT_LE(tile.sizeHint().height(), 62) << "the height estimate uses 62";
  }
  MenuBarAppItem longName = item(true);
  longName.displayName = "A Very Long Application Name Indeed";
  const CircleTileButtonView tile(longName, sampleIcon(1), PanelDensityMode::compact, false,
                                  log.callbacks());
  // A name too long for the tile is cut with a trailing ellipsis (U+2026), and the width hint
  // stays bounded however long the name is.
  EXPECT_TRUE(tile.shownTitle().endsWith(QChar(0x2026))) << tile.shownTitle().toStdString();
  EXPECT_LE(tile.sizeHint().width(), 64 + 2 * 3);
}

TEST_F(ItemTilesTest, StoppedItemsAreDrawnFaded) {
  CallLog log;
  for (const bool running : {true, false}) {
    const CircleTileButtonView circle(item(running), sampleIcon(1), PanelDensityMode::compact,
                                      false, log.callbacks());
    const LargePillCardView card(item(running), sampleIcon(1), PanelDensityMode::standard, false,
                                 log.callbacks());
    const PinnedMiniChipView chip(item(running), sampleIcon(1), false, log.callbacks());
    // Stopped items fade the icon: the circle to 0.4, the card and chip to 0.42. Running items
    // stay fully opaque.
    EXPECT_DOUBLE_EQ(circle.iconOpacity(), running ? 1.0 : 0.4);
    EXPECT_DOUBLE_EQ(card.iconOpacity(), running ? 1.0 : 0.42);
    EXPECT_DOUBLE_EQ(chip.iconOpacity(), running ? 1.0 : 0.42);
  }
}

TEST_F(ItemTilesTest, TilesReportHoverAndPrimaryTapAndOpenTheirMenuOnSecondaryClick) {
  CallLog log;
  CircleTileButtonView circle(item(true), sampleIcon(1), PanelDensityMode::compact, false,
                              log.callbacks());
  LargePillCardView card(item(true), sampleIcon(2), PanelDensityMode::standard, false,
                         log.callbacks());
  PinnedMiniChipView chip(item(true), sampleIcon(3), false, log.callbacks());
  // The same event sequence runs through the ItemTileButton base for each tile kind, with the log
  // cleared per tile.
  for (ItemTileButton* tile : std::initializer_list<ItemTileButton*>{&circle, &card, &chip}) {
    log.calls.clear();
    HeadlessRender::prepare(*tile, tile->sizeHint().expandedTo(QSize(120, 0)));
    tile->show();
    sendEnter(*tile);
    click(*tile);
    sendLeave(*tile);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"enter", "primary", "leave"}));
    QContextMenuEvent event(QContextMenuEvent::Mouse, tile->rect().center(),
                            tile->mapToGlobal(tile->rect().center()));
    // The context menu event makes the tile create its own QMenu child, and 11 actions match the
    // rows for a running item.
    QApplication::sendEvent(tile, &event);
    const auto menus = tile->findChildren<QMenu*>();
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus[0]->actions().size(), 11);
    menus[0]->close();
    QApplication::processEvents();
  }
}

// Both cases send the same middle click, an aborted middle press-and-release, and two wheel turns.
// Only the tile whose onMiddleTap and onScroll are set records them and accepts the wheel events.
TEST_F(ItemTilesTest, MiddleClickAndWheelGoToTheItemOnlyWhenTheTileTakesThem) {
  struct Case {
    const char* name;
    bool takes;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"an item taking them", true, {"middle", "scroll -120 vertical", "scroll 240 horizontal"}},
      {"any other item", false, {}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    CallLog log;
    ItemTileCallbacks callbacks = log.callbacks();
    if (test.takes) {
      callbacks.onMiddleTap = [&log] { log.calls.push_back("middle"); };
      callbacks.onScroll = [&log](int delta, ScrollOrientation orientation) {
        log.calls.push_back(
            "scroll " + std::to_string(delta) +
            (orientation == ScrollOrientation::vertical ? " vertical" : " horizontal"));
      };
    }
    CircleTileButtonView tile(item(true), sampleIcon(1), PanelDensityMode::compact, false,
                              callbacks);
    HeadlessRender::prepare(tile, tile.sizeHint());
    tile.show();

    QTest::mouseClick(&tile, Qt::MiddleButton, Qt::NoModifier, tile.contentRect().center());
    // Pressed over the tile and let go outside it is no click.
    QTest::mousePress(&tile, Qt::MiddleButton, Qt::NoModifier, tile.contentRect().center());
    QTest::mouseRelease(&tile, Qt::MiddleButton, Qt::NoModifier, QPoint(-20, -20));
    const QPointF at = QPointF(tile.contentRect().center());
    for (const QPoint turn : {QPoint(0, -120), QPoint(240, 0)}) {
      // The turn is passed as angleDelta with an empty pixelDelta, and the log shows the angle
      // going through unchanged, e.g. (0, -120) is logged as "scroll -120 vertical".
      QWheelEvent wheel(at, tile.mapToGlobal(at), QPoint(), turn, Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
      // Cleared first, so isAccepted afterwards reflects only what the tile decided.
      wheel.setAccepted(false);
      QApplication::sendEvent(&tile, &wheel);
      // An event the tile leaves goes on to the panel, which scrolls.
      EXPECT_EQ(wheel.isAccepted(), test.takes);
    }
    EXPECT_EQ(log.calls, test.calls) << "a middle click is no primary click either";
  }
}

TEST_F(ItemTilesTest, CardGrowsWhileHoveredAndChipIsThirtyFourSquare) {
  CallLog log;
  LargePillCardView card(item(true), sampleIcon(2), PanelDensityMode::standard, false,
                         log.callbacks());
  EXPECT_EQ(card.sizeHint().height(), 42);
  EXPECT_DOUBLE_EQ(card.currentScale(), 1.0);
  // With animations off, the hovered scale of 1.02 is reached at once and there are no frames to
  // wait for.
  card.setIsHovered(true);
  EXPECT_DOUBLE_EQ(card.currentScale(), 1.02);
  const PinnedMiniChipView chip(item(true), sampleIcon(3), false, log.callbacks());
  EXPECT_EQ(chip.sizeHint(), QSize(34, 34));
}

}  // namespace
}  // namespace pellora::testing
