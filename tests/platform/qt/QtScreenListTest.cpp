/*
 * Tests QtScreenList. bottomUp turns Qt's top-down desktop rectangles into bottom-up coordinates
 * whose origin is the primary screen's bottom-left corner. screens() lists the running
 * application's screens with the primary first, with frames StatusItemTriggerService can turn into
 * menu-bar bands that start at y 0.
 */
#include <gtest/gtest.h>

// Before Qt: Qt's keyword macros (`signals`) would rewrite names in the core headers.
#include "core/trigger/StatusItemTriggerService.h"

#include <QGuiApplication>
#include <QScreen>

#include "platform/qt/QtScreenList.h"

namespace pellora {

// Lets gtest print a Rect in failure messages; it lives in the namespace of Rect so
// argument-dependent lookup finds it.
void PrintTo(const Rect& rect, std::ostream* out) {
  *out << "{" << rect.x << ", " << rect.y << ", " << rect.width << ", " << rect.height << "}";
}

namespace {

TEST(QtScreenListTest, DesktopRectanglesBecomeBottomUpFromThePrimaryScreen) {
  struct Case {
    const char* name;
    QRect rect;
    QRect primary;
    Rect expected;
  };
  const QRect primary(0, 0, 1440, 900);
  // x becomes x − primary.x and y becomes primary bottom − rect bottom: the screen to the right
  // has bottom 300 + 1080 = 1380, so y = 900 − 1380 = −480; left of the offset primary gives x =
  // −1180 − 100 = −1280 and y = 650 − 1024 = −374.
  const Case cases[] = {
      {"the primary screen", primary, primary, {0, 0, 1440, 900}},
      {"its area below a 25-point top panel", {0, 25, 1440, 875}, primary, {0, 0, 1440, 875}},
      {"a screen above", {0, -1080, 1920, 1080}, primary, {0, 900, 1920, 1080}},
      {"a screen to the right, lower down",
       {1440, 300, 1920, 1080},
       primary,
       {1440, -480, 1920, 1080}},
      {"a primary screen away from the desktop's origin",
       {100, 50, 800, 600},
       {100, 50, 800, 600},
       {0, 0, 800, 600}},
      {"left of such a primary screen",
       {-1180, 0, 1280, 1024},
       {100, 50, 800, 600},
       {-1280, -374, 1280, 1024}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QtScreenList::bottomUp(c.rect, c.primary), c.expected) << c.name;
  }
}

TEST(QtScreenListTest, ScreensOfTheRunningApplicationPrimaryFirst) {
  QtScreenList list;
  // Before any QGuiApplication exists there are no screens to list.
  EXPECT_TRUE(list.screens().empty()) << "no application, no screens";

  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  int argc = 1;
  char name[] = "pellora_platform_qt_tests";
  char* argv[] = {name, nullptr};
  // A local application, destroyed when the test ends; argc and argv outlive it in the same scope.
  QGuiApplication application(argc, argv);
  const QScreen* primary = QGuiApplication::primaryScreen();
  ASSERT_NE(primary, nullptr);

  const auto screens = list.screens();
  ASSERT_EQ(screens.size(), static_cast<std::size_t>(QGuiApplication::screens().size()));
  const QSize size = primary->geometry().size();
  // The primary screen's frame starts at the origin with the primary's full size.
  EXPECT_EQ(screens.front().frame,
            (Rect{0, 0, static_cast<double>(size.width()), static_cast<double>(size.height())}));
  const Rect& visible = screens.front().visibleFrame;
  // The visible area lies within the primary screen's height.
  EXPECT_GE(visible.y, 0);
  EXPECT_LE(visible.y + visible.height, size.height());
  const auto bands = StatusItemTriggerService::menuBarBands(screens);
  ASSERT_FALSE(bands.empty());
  EXPECT_EQ(bands.front().y, 0);
  EXPECT_GE(bands.front().height, StatusItemTriggerService::kMinimumMenuBarBandHeight);
}

}  // namespace
}  // namespace pellora
