/*
 * Tests how QMenuTrayMenuPresenter turns a DBusMenuItem tree into QMenu actions. The fixture
 * builds one QApplication for the whole suite, because widgets need one. A VirtualTimeScheduler
 * lets background work and its hand-back to the menu run only when a test asks. The DBusMenuClient
 * sits on a connection named "none" that was never opened, so no bus is involved. The tests check
 * how entries map to actions, that icon data is decoded only after filling and at the menu's icon
 * size, and that a decoded icon for a destroyed menu is dropped.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QMenu>
#include <QStyle>

#include "platform/tray/BoundedIconReader.h"
#include "platform/tray/widgets/QMenuTrayMenuPresenter.h"
#include "support/VirtualTimeScheduler.h"

namespace pellora {
namespace {

class QMenuTrayMenuPresenterTest : public ::testing::Test {
 protected:
  // The QApplication is created only if none exists and is never deleted. argc and argv are static
  // because QApplication keeps referring to them for its whole life.
  static void SetUpTestSuite() {
    if (!QCoreApplication::instance()) {
      static int argc = 1;
      static char name[] = "pellora_platform_tray_widgets_tests";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);
    }
  }

  VirtualTimeScheduler scheduler;
  QMenuTrayMenuPresenter presenter{scheduler};
  QDBusConnection none{QStringLiteral("none")};
  DBusMenuClient client{none, QStringLiteral(":1.1"), QStringLiteral("/Menu")};
};

DBusMenuItem entry(int id, const char* label) {
  DBusMenuItem item;
  item.id = id;
  item.label = QString::fromUtf8(label);
  return item;
}

TEST_F(QMenuTrayMenuPresenterTest, EntriesBecomeActionsWithAccessKeysChecksSeparatorsAndSubmenus) {
  DBusMenuItem root;
  DBusMenuItem toggle = entry(1, "_Show Details");
  toggle.toggle = DBusMenuItem::Toggle::checkmark;
  toggle.toggleState = 1;
  DBusMenuItem separator = entry(2, "");
  separator.isSeparator = true;
  DBusMenuItem disabled = entry(3, "Tom & Jerry");
  disabled.enabled = false;
  disabled.shortcuts = {{"Control", "S"}};
  DBusMenuItem hidden = entry(4, "Hidden");
  hidden.visible = false;
  DBusMenuItem more = entry(5, "_More");
  more.hasSubmenu = true;
  more.children = {entry(6, "_Quit")};
  // There are five children but four actions are expected, because the hidden entry produces none.
  // Underscore access keys become "&", a literal "&" is doubled, and "Control"+"S" becomes Ctrl+S.
  root.children = {toggle, separator, disabled, hidden, more};

  QMenu menu;
  presenter.fill(menu, root, client);

  const auto actions = menu.actions();
  ASSERT_EQ(actions.size(), 4);
  EXPECT_EQ(actions[0]->text(), QStringLiteral("&Show Details"));
  EXPECT_TRUE(actions[0]->isCheckable());
  EXPECT_TRUE(actions[0]->isChecked());
  EXPECT_TRUE(actions[1]->isSeparator());
  EXPECT_EQ(actions[2]->text(), QStringLiteral("Tom && Jerry"));
  EXPECT_FALSE(actions[2]->isEnabled());
  EXPECT_EQ(actions[2]->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
  ASSERT_NE(actions[3]->menu(), nullptr);
  EXPECT_EQ(actions[3]->text(), QStringLiteral("&More"));
  ASSERT_EQ(actions[3]->menu()->actions().size(), 1);
  EXPECT_EQ(actions[3]->menu()->actions()[0]->text(), QStringLiteral("&Quit"));
}

QByteArray png(int side) {
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(Qt::blue);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// An exporter's PNG data may be huge; it is decoded on the pool, at the menu's icon size, and
// not at all beyond the reader's bounds.
TEST_F(QMenuTrayMenuPresenterTest, EntryIconsAreDecodedOnThePoolAtTheMenusIconSize) {
  DBusMenuItem root;
  DBusMenuItem small = entry(1, "Small");
  // A 256-pixel PNG is scaled down to the menu's size, a PNG one pixel over the reader's bound and
  // bytes that are not an image both leave the icon null, and a submenu's own entry gets an icon
  // too.
  small.iconData = png(256);
  DBusMenuItem huge = entry(2, "Huge");
  huge.iconData = png(BoundedIconReader::kMaximumSide + 1);
  DBusMenuItem broken = entry(3, "Broken");
  broken.iconData = "not a picture";
  DBusMenuItem more = entry(4, "More");
  more.hasSubmenu = true;
  more.iconData = png(64);
  more.children = {entry(5, "Inside")};
  root.children = {small, huge, broken, more};
  QMenu menu;
  presenter.fill(menu, root, client);
  const auto actions = menu.actions();
  ASSERT_EQ(actions.size(), 4);
  for (const QAction* action : actions) {
    EXPECT_TRUE(action->icon().isNull()) << "nothing decoded while filling";
  }

  // Runs background decoding and the hand-back to each action until no task is left.
  scheduler.runUntilIdle();

  const int side = menu.style()->pixelMetric(QStyle::PM_SmallIconSize);
  ASSERT_FALSE(actions[0]->icon().isNull());
  // Only one size is kept, the style's small icon size, whatever the source side was.
  EXPECT_EQ(actions[0]->icon().availableSizes(), QList<QSize>{QSize(side, side)});
  EXPECT_TRUE(actions[1]->icon().isNull());
  EXPECT_TRUE(actions[2]->icon().isNull());
  EXPECT_FALSE(actions[3]->icon().isNull()) << "a submenu's entry too";
}

TEST_F(QMenuTrayMenuPresenterTest, AnIconReadyAfterItsMenuWentIsDropped) {
  DBusMenuItem root;
  DBusMenuItem small = entry(1, "Small");
  small.iconData = png(32);
  root.children = {small};
  {
    QMenu menu;
    presenter.fill(menu, root, client);
  }
  // The decode still runs once, and its result is handed back once with no action left to receive
  // it.
  EXPECT_EQ(scheduler.runBackgroundTasks(), 1U) << "decoded";
  EXPECT_EQ(scheduler.runReady(), 1U) << "and handed to an action that is gone";
}

}  // namespace
}  // namespace pellora
