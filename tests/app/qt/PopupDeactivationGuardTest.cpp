/*
 * Tests `PopupDeactivationGuard` against a fake clock and a fake activation flag. A close while
 * inactive is refused within `kEchoWindow` of the showing, and is let through once that much time
 * has passed or while active.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <chrono>

#include "QtTestApplication.h"
#include "app/PopupDeactivationGuard.h"

namespace pellora {
namespace {

using namespace std::chrono_literals;

class PopupDeactivationGuardTest : private testing::WithQtApplication, public ::testing::Test {
 protected:
  // The guard reads both values through the lambdas at each close, so tests move time and
  // activation just by assigning them.
  std::chrono::steady_clock::time_point now{};
  bool active = false;
  QWidget popup{nullptr, Qt::Popup};
  PopupDeactivationGuard* guard = new PopupDeactivationGuard(
      &popup, [this] { return now; }, [this] { return active; });
};

TEST_F(PopupDeactivationGuardTest, RefusesACloseWhileInactiveOnlyInTheFirstMoments) {
  popup.show();
  // One millisecond short of the window the close is refused; at exactly `kEchoWindow` it goes
  // through.
  now += PopupDeactivationGuard::kEchoWindow - 1ms;
  EXPECT_FALSE(popup.close()) << "the late echo of an earlier closing";
  EXPECT_TRUE(popup.isVisible());
  now += 1ms;
  EXPECT_TRUE(popup.close()) << "a real loss of activation";
  EXPECT_FALSE(popup.isVisible());
  // The clock has not moved since the last close, yet a new showing restarts the window and the
  // close is refused again.
  popup.show();
  EXPECT_FALSE(popup.close()) << "each showing starts anew";
}

TEST_F(PopupDeactivationGuardTest, ClosesForOtherReasonsGoThrough) {
  popup.show();
  active = true;
  EXPECT_TRUE(popup.close());
  EXPECT_FALSE(popup.isVisible());
}

}  // namespace
}  // namespace pellora
