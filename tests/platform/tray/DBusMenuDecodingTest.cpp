/*
 * Tests the decoding of dbusmenu data with no bus involved: labels into toolkit text, a property
 * map into a DBusMenuItem with defaults for missing or mistyped keys, and refusal of layouts that
 * are no menu node.
 */
#include <gtest/gtest.h>

#include <QDBusVariant>

#include "platform/tray/DBusMenuDecoding.h"

namespace pellora {
namespace {

TEST(DBusMenuDecodingTest, LabelsBecomeToolkitTextWithTheirAccessKey) {
  struct Case {
    const char* label;
    const char* expected;
  };
  // A single underscore marks the access key and becomes an ampersand, and only the first one
  // counts; a later single one is dropped, a doubled one is a literal underscore, a trailing one
  // vanishes, and a literal ampersand is doubled so the toolkit does not read it as a key.
  const Case cases[] = {
      {"_Open", "&Open"},
      {"Save _As", "Save &As"},
      {"snake__case", "snake_case"},
      {"_First _Second", "&First Second"},
      {"Tom & Jerry", "Tom && Jerry"},
      {"trailing_", "trailing"},
      {"__init__", "_init_"},
      {"Plain", "Plain"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(DBusMenuDecoding::actionText(QString::fromUtf8(c.label)).toStdString(), c.expected);
  }
}

TEST(DBusMenuDecodingTest, ItemPropertiesAndTheirDefaults) {
  // An empty map gives an enabled, visible, plain entry with no toggle and no submenu, and keeps
  // the id it was given.
  const DBusMenuItem defaults = DBusMenuDecoding::item(5, {});
  EXPECT_EQ(defaults.id, 5);
  EXPECT_FALSE(defaults.isSeparator);
  EXPECT_TRUE(defaults.enabled);
  EXPECT_TRUE(defaults.visible);
  EXPECT_EQ(defaults.toggle, DBusMenuItem::Toggle::none);
  EXPECT_FALSE(defaults.isChecked());
  EXPECT_FALSE(defaults.hasSubmenu);

  struct Case {
    const char* name;
    QVariantMap properties;
    std::function<bool(const DBusMenuItem&)> holds;
  };
  // toggle-state 1 reads as checked while 0 and 2 do not, and the state is also read when it comes
  // wrapped in a QDBusVariant.
  const Case cases[] = {
      {"separator", {{"type", "separator"}}, [](const auto& i) { return i.isSeparator; }},
      {"disabled", {{"enabled", false}}, [](const auto& i) { return !i.enabled; }},
      {"hidden", {{"visible", false}}, [](const auto& i) { return !i.visible; }},
      {"checked mark",
       {{"toggle-type", "checkmark"}, {"toggle-state", 1}},
       [](const auto& i) { return i.isChecked() && i.toggle == DBusMenuItem::Toggle::checkmark; }},
      {"unchecked radio",
       {{"toggle-type", "radio"}, {"toggle-state", 0}},
       [](const auto& i) { return !i.isChecked() && i.toggle == DBusMenuItem::Toggle::radio; }},
      {"indeterminate",
       {{"toggle-type", "checkmark"}, {"toggle-state", 2}},
       [](const auto& i) { return !i.isChecked(); }},
      {"state wrapped in a variant",
       {{"toggle-type", "checkmark"}, {"toggle-state", QVariant::fromValue(QDBusVariant(1))}},
       [](const auto& i) { return i.isChecked(); }},
      {"submenu", {{"children-display", "submenu"}}, [](const auto& i) { return i.hasSubmenu; }},
      {"icon",
       {{"icon-name", "document-save"}, {"icon-data", QByteArray("\x89PNG")}},
       [](const auto& i) {
         // The icon name and the icon bytes are kept as sent; nothing here decodes the picture.
         return i.iconName == QLatin1String("document-save") && i.iconData == "\x89PNG";
       }},
      {"wrong types fall back",
       {{"enabled", "no"}, {"label", 3}, {"toggle-state", "on"}, {"type", 1}},
       [](const auto& i) {
         // Values of the wrong type are ignored, not converted: the text "no" does not disable the
         // entry, a number gives no label, "on" leaves toggleState at -1, and a numeric type is
         // not a separator.
         return i.enabled && i.label.isEmpty() && i.toggleState == -1 && !i.isSeparator;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(c.holds(DBusMenuDecoding::item(1, c.properties)));
  }
}

TEST(DBusMenuDecodingTest, ALayoutThatIsNoMenuNodeIsRejected) {
  // An empty variant, a string that spells the layout's signature, and a number are all refused,
  // since none of them holds the node structure itself.
  for (const QVariant& value : {QVariant(), QVariant(QStringLiteral("(ia{sv}av)")), QVariant(3)}) {
    EXPECT_FALSE(DBusMenuDecoding::layout(value).has_value());
  }
}

}  // namespace
}  // namespace pellora
