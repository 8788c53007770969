#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include "QtTestApplication.h"
#include "app/QtApplicationHost.h"
#include "platform/qt/QtScreenList.h"

namespace pellora {
namespace {

// The pointer on each corner pixel of the screen, the top row included, is on that screen: the
// panel opens on the monitor the pointer is on.
TEST(QtApplicationHostTest, ThePointerOnAnEdgePixelIsOnItsScreen) {
  testing::qtTestApplication();
  const QtApplicationHost host({}, nullptr);
  const QRect geometry = QGuiApplication::primaryScreen()->geometry();
  const Rect frame = QtScreenList().screens().at(0).frame;
  for (const QPoint corner :
       {geometry.topLeft(), geometry.topRight(), geometry.bottomLeft(), geometry.bottomRight()}) {
    QCursor::setPos(corner);
    ASSERT_EQ(QCursor::pos(), corner) << "the platform did not move the pointer";
    const Point at = host.mouseLocation();
    EXPECT_TRUE(at.x >= frame.x && at.x < frame.x + frame.width && at.y >= frame.y &&
                at.y < frame.y + frame.height)
        << "(" << corner.x() << ", " << corner.y() << ") is at (" << at.x << ", " << at.y << ")";
  }
}

}  // namespace
}  // namespace pellora
