/*
 * Decodes a menu layout tree from nested bus values. `layout` starts a depth-first walk: `node`
 * checks a node's signature and builds its item from the property map through `item`, and
 * `readChildren` decodes each child variant one level deeper. The walk is capped by depth and by a
 * count of remaining entries shared by the whole walk. `actionText` separately turns a protocol
 * label into toolkit menu text.
 */
#include "platform/tray/DBusMenuDecoding.h"

#include <QDBusVariant>

#include "platform/tray/DBusValueDecoding.h"

namespace pellora::DBusMenuDecoding {
namespace {

constexpr const char* kNodeSignature = "(ia{sv}av)";

using DBusValueDecoding::argumentWithSignature;
using DBusValueDecoding::unwrapped;

std::vector<QStringList> shortcuts(const QVariant& raw) {
  // Only an array of string arrays is read; any other shape gives no shortcuts.
  const auto array = argumentWithSignature(unwrapped(raw), "aas");
  if (!array) {
    return {};
  }
  // Reading goes through a const argument: the non-const members of QDBusArgument write.
  const QDBusArgument& argument = *array;
  std::vector<QStringList> combinations;
  argument.beginArray();
  while (!argument.atEnd()) {
    QStringList parts;
    argument >> parts;
    combinations.push_back(std::move(parts));
  }
  argument.endArray();
  return combinations;
}

DBusMenuItem::Toggle toggle(const QString& type) {
  if (type == QLatin1String("checkmark")) {
    return DBusMenuItem::Toggle::checkmark;
  }
  if (type == QLatin1String("radio")) {
    return DBusMenuItem::Toggle::radio;
  }
  return DBusMenuItem::Toggle::none;
}

std::optional<DBusMenuItem> node(const QVariant& value, int depth, int& entriesLeft);

void readChildren(const QDBusArgument& argument, DBusMenuItem& parent, int depth,
                  int& entriesLeft) {
  argument.beginArray();
  while (!argument.atEnd()) {
    QDBusVariant child;
    // Every child is read even when it is dropped, so the argument's position stays in step for
    // endArray and the enclosing endStructure.
    argument >> child;
    // Children of a node at maximumDepth are all dropped, so nodes sit at most 16 levels below the
    // root; once the count is spent, all remaining siblings are dropped as well.
    if (depth >= maximumDepth || entriesLeft <= 0) {
      continue;
    }
    if (auto decoded = node(child.variant(), depth + 1, entriesLeft)) {
      parent.children.push_back(std::move(*decoded));
    }
  }
  argument.endArray();
}

std::optional<DBusMenuItem> node(const QVariant& value, int depth, int& entriesLeft) {
  const auto structure = argumentWithSignature(unwrapped(value), kNodeSignature);
  if (!structure) {
    return std::nullopt;
  }
  const QDBusArgument& argument = *structure;
  int id = 0;
  QVariantMap properties;
  argument.beginStructure();
  argument >> id >> properties;
  DBusMenuItem decoded = item(id, properties);
  // Only nodes whose signature matched are counted.
  --entriesLeft;
  readChildren(argument, decoded, depth, entriesLeft);
  argument.endStructure();
  // Having children makes an item a submenu even when "children-display" did not say so.
  if (!decoded.children.empty()) {
    decoded.hasSubmenu = true;
  }
  return decoded;
}

}  // namespace

std::optional<DBusMenuItem> layout(const QVariant& value) {
  int entriesLeft = maximumEntries + 1;  // and the root, which is no entry
  return node(value, 0, entriesLeft);
}

DBusMenuItem item(int id, const QVariantMap& properties) {
  using DBusValueDecoding::boolean;
  using DBusValueDecoding::bytes;
  using DBusValueDecoding::integer;
  using DBusValueDecoding::text;
  DBusMenuItem decoded;
  decoded.id = id;
  // A missing or non-text type compares unequal, so the item is no separator.
  decoded.isSeparator =
      text(properties.value(QStringLiteral("type"))) == QStringLiteral("separator");
  decoded.label = text(properties.value(QStringLiteral("label"))).value_or(QString());
  decoded.enabled = boolean(properties.value(QStringLiteral("enabled"))).value_or(true);
  decoded.visible = boolean(properties.value(QStringLiteral("visible"))).value_or(true);
  decoded.iconName = text(properties.value(QStringLiteral("icon-name"))).value_or(QString());
  decoded.iconData = bytes(properties.value(QStringLiteral("icon-data"))).value_or(QByteArray());
  decoded.toggle =
      toggle(text(properties.value(QStringLiteral("toggle-type"))).value_or(QString()));
  decoded.toggleState = integer(properties.value(QStringLiteral("toggle-state"))).value_or(-1);
  decoded.hasSubmenu =
      text(properties.value(QStringLiteral("children-display"))) == QStringLiteral("submenu");
  decoded.shortcuts = shortcuts(properties.value(QStringLiteral("shortcut")));
  return decoded;
}

QString actionText(const QString& label) {
  QString result;
  result.reserve(label.size() + 1);
  bool accessKeyTaken = false;
  // Example: "_Save__as & Go" becomes "&Save_as && Go". A single underscore at the very end has no
  // character to mark and is dropped.
  for (qsizetype index = 0; index < label.size(); ++index) {
    const QChar c = label.at(index);
    if (c == QLatin1Char('&')) {
      result += QStringLiteral("&&");
    } else if (c != QLatin1Char('_')) {
      result += c;
    } else if (index + 1 < label.size() && label.at(index + 1) == QLatin1Char('_')) {
      result += QLatin1Char('_');
      ++index;
    } else if (!accessKeyTaken && index + 1 < label.size()) {
      result += QLatin1Char('&');
      accessKeyTaken = true;
    }
  }
  return result;
}

}  // namespace pellora::DBusMenuDecoding
