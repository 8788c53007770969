#include "platform/tray/DBusMenuDecoding.h"

#include <QDBusVariant>

#include "platform/tray/TrayPropertyDecoding.h"

namespace pellora::DBusMenuDecoding {
namespace {

constexpr const char* kNodeSignature = "(ia{sv}av)";

QVariant unwrapped(const QVariant& value) {
  if (value.metaType() == QMetaType::fromType<QDBusVariant>()) {
    return value.value<QDBusVariant>().variant();
  }
  return value;
}

std::optional<QDBusArgument> argumentWithSignature(const QVariant& value, const char* signature) {
  if (value.metaType() != QMetaType::fromType<QDBusArgument>()) {
    return std::nullopt;
  }
  auto argument = value.value<QDBusArgument>();
  if (argument.currentSignature() != QLatin1String(signature)) {
    return std::nullopt;
  }
  return argument;
}

std::optional<int> integer(const QVariant& raw) {
  const QVariant value = unwrapped(raw);
  switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
      return value.toInt();
    default:
      return std::nullopt;
  }
}

QByteArray bytes(const QVariant& raw) {
  const QVariant value = unwrapped(raw);
  if (value.metaType().id() == QMetaType::QByteArray) {
    return value.toByteArray();
  }
  if (const auto argument = argumentWithSignature(value, "ay")) {
    QByteArray data;
    *argument >> data;
    return data;
  }
  return {};
}

std::vector<QStringList> shortcuts(const QVariant& raw) {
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

std::optional<DBusMenuItem> node(const QVariant& value, int depth);

void readChildren(const QDBusArgument& argument, DBusMenuItem& parent, int depth) {
  argument.beginArray();
  while (!argument.atEnd()) {
    QDBusVariant child;
    argument >> child;
    if (depth >= maximumDepth) {
      continue;
    }
    if (auto decoded = node(child.variant(), depth + 1)) {
      parent.children.push_back(std::move(*decoded));
    }
  }
  argument.endArray();
}

std::optional<DBusMenuItem> node(const QVariant& value, int depth) {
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
  readChildren(argument, decoded, depth);
  argument.endStructure();
  if (!decoded.children.empty()) {
    decoded.hasSubmenu = true;
  }
  return decoded;
}

}  // namespace

std::optional<DBusMenuItem> layout(const QVariant& value) {
  return node(value, 0);
}

DBusMenuItem item(int id, const QVariantMap& properties) {
  using TrayPropertyDecoding::boolean;
  using TrayPropertyDecoding::text;
  DBusMenuItem decoded;
  decoded.id = id;
  decoded.isSeparator =
      text(properties.value(QStringLiteral("type"))) == QStringLiteral("separator");
  decoded.label = text(properties.value(QStringLiteral("label"))).value_or(QString());
  decoded.enabled = boolean(properties.value(QStringLiteral("enabled"))).value_or(true);
  decoded.visible = boolean(properties.value(QStringLiteral("visible"))).value_or(true);
  decoded.iconName = text(properties.value(QStringLiteral("icon-name"))).value_or(QString());
  decoded.iconData = bytes(properties.value(QStringLiteral("icon-data")));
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
