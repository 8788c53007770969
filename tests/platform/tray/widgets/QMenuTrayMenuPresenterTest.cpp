#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>

#include "platform/tray/widgets/QMenuTrayMenuPresenter.h"

namespace pellora {
namespace {

class QMenuTrayMenuPresenterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!QCoreApplication::instance()) {
      static int argc = 1;
      static char name[] = "pellora_platform_tray_widgets_tests";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);
    }
  }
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
  root.children = {toggle, separator, disabled, hidden, more};

  QDBusConnection none(QStringLiteral("none"));
  DBusMenuClient client(none, QStringLiteral(":1.1"), QStringLiteral("/Menu"));
  QMenu menu;
  QMenuTrayMenuPresenter::fill(menu, root, client);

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

}  // namespace
}  // namespace pellora
