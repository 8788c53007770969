#pragma once

#include <optional>

#include <QDBusArgument>
#include <QString>
#include <QVariantMap>

#include "platform/tray/DBusMenuItem.h"

namespace pellora {

// Reads the layouts and properties an application's menu object sends. Anything of an
// unexpected type is skipped or falls back to the protocol's default; nothing throws. Pure.
namespace DBusMenuDecoding {

// Submenus nested deeper than this are cut off, so that a looping exporter cannot exhaust the
// stack.
constexpr int maximumDepth = 16;
// Entries of one layout past this many, counted depth first, are dropped: every entry becomes an
// action (and its icon a decode), so an exporter sending millions would stall the program.
constexpr int maximumEntries = 1024;

// The `(ia{sv}av)` node the argument holds, with its children; nothing when it is no such node.
std::optional<DBusMenuItem> layout(const QVariant& node);
// One item with the properties `properties` (keys the item did not send keep their defaults).
DBusMenuItem item(int id, const QVariantMap& properties);
// A label as the toolkit's menus spell it: the first single underscore becomes "&" (the access
// key), a double underscore a literal "_", other single underscores are dropped, and "&" is
// doubled so it shows as itself.
QString actionText(const QString& label);

}  // namespace DBusMenuDecoding

}  // namespace pellora
