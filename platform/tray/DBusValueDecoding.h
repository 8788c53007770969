#pragma once

#include <optional>

#include <QByteArray>
#include <QDBusArgument>
#include <QString>
#include <QVariant>

namespace pellora {

// Reads the plain values other processes send over the bus (item properties, menu properties).
// A sender may put anything in a variant: every function accepts any value, looks through one
// variant wrapper, checks the type or D-Bus signature before reading and gives nothing for
// what it cannot read. Pure; any thread.
namespace DBusValueDecoding {

// The value inside a variant wrapper, or the value itself.
QVariant unwrapped(const QVariant& value);
// The complex value (which arrives as a QDBusArgument) when its signature is `signature`.
std::optional<QDBusArgument> argumentWithSignature(const QVariant& value, const char* signature);

// A string, an object path, or bytes read as UTF-8 (invalid sequences become U+FFFD); trimmed.
std::optional<QString> text(const QVariant& value);
std::optional<bool> boolean(const QVariant& value);
// Any integer type up to 32 bits.
std::optional<int> integer(const QVariant& value);
// A byte array (`ay`).
std::optional<QByteArray> bytes(const QVariant& value);

}  // namespace DBusValueDecoding

}  // namespace pellora
