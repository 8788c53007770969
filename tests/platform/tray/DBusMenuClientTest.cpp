/*
 * Tests DBusMenuClient against real menus on the fixture's bus: a raw item that fills its menu
 * only on AboutToShow, one whose menu is far too large, and the toolkit's own tray icon. Each test
 * finds the listed item by process id, builds a client from its service and menu path, and reads
 * the root through prepared.
 */
#include <gtest/gtest.h>

#include "TrayBusFixture.h"
#include "platform/tray/DBusMenuClient.h"
#include "platform/tray/DBusMenuDecoding.h"

namespace pellora::testing {
namespace {

using DBusMenuClientTest = TrayBusFixture;

// Fetches the menu `id` through `client`, waiting for the answer.
std::optional<DBusMenuItem> prepared(DBusMenuClient& client, int id) {
  // Outer empty means no answer came in time, inner empty means the client answered without a
  // layout; both become nullopt on return.
  std::optional<std::optional<DBusMenuItem>> answer;
  client.prepare(id, [&](std::optional<DBusMenuItem> layout) { answer = std::move(layout); });
  TrayBusFixture::waitFor(1.0, [&] { return answer.has_value(); });
  return answer.value_or(std::nullopt);
}

TEST_F(DBusMenuClientTest, AMenuFilledOnlyWhenAboutToShowIsReadWithSubmenusAndCheckMarks) {
  // Because this item builds its entries only when asked, finding three children under the root
  // shows that prepare sent AboutToShow for id 0 before reading the layout.
  auto item = startRawItem({"--menu", "dbusmenu"});
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return itemOf(item->pid()).has_value(); }));
  const TrayItem listed = *itemOf(item->pid());
  ASSERT_EQ(listed.properties.menuPath, QStringLiteral("/Menu"));

  DBusMenuClient client(source_->connection(), listed.address.service, listed.properties.menuPath);
  const auto root = prepared(client, 0);
  ASSERT_TRUE(root.has_value());
  EXPECT_TRUE(hasEvent("AboutToShow 0"));
  ASSERT_EQ(root->children.size(), 3u);
  const DBusMenuItem& toggle = root->children[0];
  // Labels are compared after actionText, which turns the menu's access-key markup into the
  // toolkit's ampersand form.
  EXPECT_EQ(DBusMenuDecoding::actionText(toggle.label), QStringLiteral("&Show Details"));
  EXPECT_EQ(toggle.toggle, DBusMenuItem::Toggle::checkmark);
  EXPECT_FALSE(toggle.isChecked());
  EXPECT_TRUE(root->children[1].isSeparator);
  const DBusMenuItem& more = root->children[2];
  EXPECT_TRUE(more.hasSubmenu);
  ASSERT_EQ(more.children.size(), 1u);
  EXPECT_EQ(DBusMenuDecoding::actionText(more.label), QStringLiteral("More &&&& _Tools"));
  EXPECT_EQ(DBusMenuDecoding::actionText(more.children[0].label), QStringLiteral("&Quit"));

  bool changed = false;
  // The callback is set before the click, so the layout change that the click causes is not
  // missed.
  client.setLayoutChanged([&] { changed = true; });
  // Clicking the check-mark entry makes the item flip its state and announce a new layout; reading
  // the root again shows the entry now checked.
  client.clicked(toggle.id);
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return changed; }));
  EXPECT_TRUE(hasEvent("Event 1 clicked"));
  const auto after = prepared(client, 0);
  ASSERT_TRUE(after.has_value());
  EXPECT_TRUE(after->children[0].isChecked());
}

// Counts every entry below `menu`, not the menu itself: a root with three children, one of which
// has one child, gives 4.
int entriesIn(const DBusMenuItem& menu) {
  int count = 0;
  for (const DBusMenuItem& child : menu.children) {
    count += 1 + entriesIn(child);
  }
  return count;
}

TEST_F(DBusMenuClientTest, AMenuOfTooManyEntriesKeepsItsFirstOnes) {
  // The item offers 5000 entries, far beyond what the client keeps.
  auto item = startRawItem({"--menu", "dbusmenu", "--menu-entries", "5000"});
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return itemOf(item->pid()).has_value(); }));
  const TrayItem listed = *itemOf(item->pid());
  DBusMenuClient client(source_->connection(), listed.address.service, listed.properties.menuPath);
  const auto root = prepared(client, 0);
  ASSERT_TRUE(root.has_value());
  // The total is exactly maximumEntries while the separator and the submenu ending in Quit are
  // still in place, so the entries kept are the first ones and the rest are dropped.
  EXPECT_EQ(entriesIn(*root), DBusMenuDecoding::maximumEntries);
  ASSERT_EQ(root->children.size(), 3u);
  EXPECT_TRUE(root->children[1].isSeparator);
  EXPECT_EQ(DBusMenuDecoding::actionText(root->children[2].children[0].label),
            QStringLiteral("&Quit"));
}

// The toolkit's icon sends its labels in underscore form; the click must come back to the toolkit
// as a trigger of the action it names with an ampersand.
TEST_F(DBusMenuClientTest, TheToolkitsOwnTrayMenuIsReadAndItsActionsTriggered) {
  auto icon = startQtTrayIcon(true);
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return itemOf(icon->pid()).has_value(); }));
  const TrayItem listed = *itemOf(icon->pid());
  ASSERT_FALSE(listed.properties.menuPath.isEmpty());
  DBusMenuClient client(source_->connection(), listed.address.service, listed.properties.menuPath);
  const auto root = prepared(client, 0);
  ASSERT_TRUE(root.has_value());
  std::vector<QString> labels;
  int preferences = -1;
  for (const auto& child : root->children) {
    labels.push_back(child.label);
    if (child.label == QStringLiteral("Pre_ferences")) {
      preferences = child.id;
    }
  }
  // The labels are gathered only so that a failure reports how many entries were seen.
  ASSERT_NE(preferences, -1) << labels.size() << " entries";
  client.clicked(preferences);
  EXPECT_TRUE(waitFor(appearanceDeadline, [&] { return hasEvent("triggered Pre&ferences"); }));
}

}  // namespace
}  // namespace pellora::testing
