/*
 * Exercises `FloatingControlPanel` on Qt's offscreen platform: placement at the top right,
 * rounding of resizes, routing of keys and mouse presses, clipping when no compositor runs,
 * warm-up, and fitting height. The fixture's base class makes the application before the panel
 * member exists. The fixture takes the first screen's visible frame as the placement area, and
 * hands the panel a compositing flag that tests flip between showings.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <vector>

#include "QtTestApplication.h"
#include "app/FloatingControlPanel.h"
#include "platform/qt/QtScreenList.h"

namespace pellora {
namespace {

// The panel on the offscreen platform: a screen exists, nothing is drawn for real.
class FloatingControlPanelTest : private testing::WithQtApplication, public ::testing::Test {
 protected:
  Rect visible = QtScreenList().screens().at(0).visibleFrame;
  bool compositing = true;
  // The panel asks for the compositing state through this lambda, so a change to `compositing`
  // takes effect at the next showing.
  FloatingControlPanel panel{{436, 388}, [this] { return compositing; }};
};

TEST_F(FloatingControlPanelTest, ShowingPlacesTheWindowWithItsMarginAtTheTopRight) {
  panel.showAnchored({472, 388}, std::nullopt, visible);
  EXPECT_TRUE(panel.isVisible());
  EXPECT_TRUE(panel.isActivelyShown());
  EXPECT_EQ(panel.lastAppliedSize(), (Size{472, 388}));
  const QRect geometry = panel.geometry();
  EXPECT_EQ(geometry.size(), QSize(472, 388));
  // The card's right edge is 10 points inside the visible frame, its top 6 below it.
  EXPECT_EQ(geometry.right() + 1 - 44, static_cast<int>(visible.x + visible.width) - 10);
  panel.hideImmediately();
  EXPECT_FALSE(panel.isVisible());
  EXPECT_FALSE(panel.isActivelyShown());
}

TEST_F(FloatingControlPanelTest, ResizeWithinHalfAPointChangesNothing) {
  panel.showAnchored({472, 388}, std::nullopt, visible);
  const QRect before = panel.geometry();
  // Both dimensions move by exactly half a point here, so the geometry and the applied size stay
  // at 472 × 388.
  panel.resizeAndReanchor({472.5, 387.5}, std::nullopt, visible);
  EXPECT_EQ(panel.geometry(), before);
  EXPECT_EQ(panel.lastAppliedSize(), (Size{472, 388}));
  // 388.6 is more than half a point from 388, so it rounds to 389 and the window grows to match.
  panel.resizeAndReanchor({472, 388.6}, std::nullopt, visible);
  EXPECT_EQ(panel.lastAppliedSize(), (Size{472, 389}));
  EXPECT_EQ(panel.geometry().height(), 389);
}

TEST_F(FloatingControlPanelTest, EscapeClosesAndNeverReachesTheContentOtherKeysDo) {
  auto* content = new QWidget();
  auto* field = new QLineEdit(content);
  (new QVBoxLayout(content))->addWidget(field);
  panel.setContentWidget(content);
  int escapes = 0;
  panel.onEscapePressed = [&] { ++escapes; };
  panel.showAnchored({472, 388}, std::nullopt, visible);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // Escape is sent to the focused field rather than the panel, so the count of 1 shows the panel
  // takes it before the content does.
  QApplication::sendEvent(field, &escape);
  EXPECT_EQ(escapes, 1);
  // A letter carrying its text reaches the field, and the escape count stays at 1.
  QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QApplication::sendEvent(field, &letter);
  EXPECT_EQ(field->text(), QStringLiteral("a"));
  EXPECT_EQ(escapes, 1);
}

// While a pop-up is open the toolkit turns a press that completes a double click into a
// double-click event alone: a quick second click on the status item, just after the first
// opened the panel, comes only as that.
TEST_F(FloatingControlPanelTest, PressesAndDoubleClicksInTheMarginAreOutsideOnTheCardNot) {
  // A 24 × 24 anchor at the bottom right of the visible frame, 40 points in from the right edge
  // and 24 up from the bottom.
  const Rect anchor{visible.x + visible.width - 40, visible.y + visible.height - 24, 24, 24};
  // Callbacks are rebound and the panel is hidden at the end of each pass, so the second event
  // type starts from zero counts.
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonDblClick}) {
    SCOPED_TRACE(type);
    int outside = 0;
    std::vector<bool> statusItemClicks;
    panel.onOutsideClick = [&] { ++outside; };
    panel.onStatusItemClick = [&](bool menuRequest) { statusItemClicks.push_back(menuRequest); };
    panel.showAnchored({472, 388}, anchor, visible);
    const auto click = [&](QPointF global) {
      QMouseEvent event(type, panel.mapFromGlobal(global), global, Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
      QApplication::sendEvent(&panel, &event);
    };
    // (100, 100) in window coordinates lies on the card; (20, 100) lies inside the 44-point margin
    // and counts as outside.
    click(panel.mapToGlobal(QPointF(100, 100)));
    EXPECT_EQ(outside, 0) << "on the card";
    click(panel.mapToGlobal(QPointF(20, 100)));
    EXPECT_EQ(outside, 1) << "in the margin";
    // A press at the anchor's centre, flipped by `topDown` against the screen geometry, is
    // reported as a status item click with `false` and is not counted as outside.
    click(QPointF(FloatingControlPanel::topDown(anchor, panel.screen()->geometry()).center()));
    EXPECT_EQ(statusItemClicks, std::vector<bool>{false}) << "on the status item";
    EXPECT_EQ(outside, 1);
    panel.hideImmediately();
  }
}

TEST_F(FloatingControlPanelTest, WithoutACompositorTheWindowIsClippedToTheCard) {
  // With the mask on, (20, 20) in the margin is cut away, while (236, 194), the centre of 472 ×
  // 388, stays.
  compositing = false;
  panel.showAnchored({472, 388}, std::nullopt, visible);
  EXPECT_TRUE(panel.isClippedToCard());
  EXPECT_FALSE(panel.mask().contains(QPoint(20, 20)));
  EXPECT_TRUE(panel.mask().contains(QPoint(236, 194)));
  panel.hideImmediately();
  // The flag is read again at the next show, so clipping drops and the mask becomes empty.
  compositing = true;
  panel.showAnchored({472, 388}, std::nullopt, visible);
  EXPECT_FALSE(panel.isClippedToCard()) << "follows a compositor that started";
  EXPECT_TRUE(panel.mask().isEmpty());
}

TEST_F(FloatingControlPanelTest, WarmUpWhileShownDoesNothingAndOtherwiseLeavesThePanelHidden) {
  // Warming a hidden panel leaves it hidden; warming a shown one leaves both visibility and
  // geometry as they were.
  panel.prewarmGPU();
  EXPECT_FALSE(panel.isVisible());
  panel.showAnchored({472, 388}, std::nullopt, visible);
  const QRect shown = panel.geometry();
  panel.prewarmGPU();
  EXPECT_TRUE(panel.isVisible());
  EXPECT_EQ(panel.geometry(), shown);
}

TEST_F(FloatingControlPanelTest, PlaceholderFitsItsCard) {
  // At the construction width of 436, the placeholder's fitting height equals the construction
  // height of 388.
  EXPECT_EQ(panel.fittingHeight(436), std::optional<double>(388));
}

}  // namespace
}  // namespace pellora
