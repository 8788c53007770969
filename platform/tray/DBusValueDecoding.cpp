/*
 * Every reader first removes one variant wrapper with `unwrapped`, then checks the metatype, or
 * for complex values the signature through `argumentWithSignature`, before converting. `text`
 * falls back on `bytes`, so byte arrays also read as text.
 */
#include "platform/tray/DBusValueDecoding.h"

#include <QDBusObjectPath>
#include <QDBusVariant>

namespace pellora::DBusValueDecoding {

QVariant unwrapped(const QVariant& value) {
  // Only one layer is removed; a variant nested inside another stays wrapped and fails the type
  // checks that follow.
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

std::optional<QString> text(const QVariant& raw) {
  const QVariant value = unwrapped(raw);
  // Strings are trimmed; object paths are returned unchanged.
  if (value.metaType().id() == QMetaType::QString) {
    return value.toString().trimmed();
  }
  if (value.metaType() == QMetaType::fromType<QDBusObjectPath>()) {
    return value.value<QDBusObjectPath>().path();
  }
  if (const auto data = bytes(value)) {
    return QString::fromUtf8(*data).trimmed();
  }
  return std::nullopt;
}

std::optional<bool> boolean(const QVariant& raw) {
  const QVariant value = unwrapped(raw);
  if (value.metaType().id() != QMetaType::Bool) {
    return std::nullopt;
  }
  return value.toBool();
}

std::optional<int> integer(const QVariant& raw) {
  const QVariant value = unwrapped(raw);
  // 64-bit and floating-point values give nothing, not a truncated number.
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

std::optional<QByteArray> bytes(const QVariant& raw) {
  const QVariant value = unwrapped(raw);
  if (value.metaType().id() == QMetaType::QByteArray) {
    return value.toByteArray();
  }
  // A byte array sent as a complex argument is streamed out into a QByteArray.
  if (const auto argument = argumentWithSignature(value, "ay")) {
    QByteArray data;
    *argument >> data;
    return data;
  }
  return std::nullopt;
}

}  // namespace pellora::DBusValueDecoding
