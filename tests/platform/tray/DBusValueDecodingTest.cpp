/*
 * Tests the helpers that read one D-Bus value into an optional. Each helper first unwraps a
 * QDBusVariant, accepts only its own kinds of value, and gives nullopt for anything else rather
 * than converting it.
 */
#include <gtest/gtest.h>

#include <QDBusObjectPath>
#include <QDBusVariant>

#include "platform/tray/DBusValueDecoding.h"

namespace pellora {
namespace {

namespace Decoding = DBusValueDecoding;

// Wraps a value in a QDBusVariant, the form in which a variant-typed argument arrives.
QVariant wrapped(const QVariant& value) {
  return QVariant::fromValue(QDBusVariant(value));
}

TEST(DBusValueDecodingTest, TextAcceptsStringsPathsAndBytesAndRejectsTheRest) {
  struct Case {
    const char* name;
    QVariant value;
    std::optional<QString> expected;
  };
  // Text trims surrounding whitespace, gives an object path as its path string, and reads bytes as
  // UTF-8, replacing invalid input: the lone 0xE9 byte after "Caf" becomes one U+FFFD.
  const Case cases[] = {
      {"string, trimmed", QVariant(QStringLiteral("  Notes \n")), QStringLiteral("Notes")},
      {"wrapped in a variant", wrapped(QStringLiteral("Mail")), QStringLiteral("Mail")},
      {"object path", QVariant::fromValue(QDBusObjectPath("/Menu")), QStringLiteral("/Menu")},
      {"invalid UTF-8 bytes", QVariant(QByteArray("Caf\xe9")), QStringLiteral("Caf\uFFFD")},
      {"number", QVariant(42), std::nullopt},
      {"nothing", QVariant(), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decoding::text(c.value), c.expected);
  }
}

TEST(DBusValueDecodingTest, ScalarsAreReadOnlyFromTheirOwnTypes) {
  struct Case {
    const char* name;
    QVariant value;
    std::optional<bool> boolean;
    std::optional<int> integer;
    std::optional<QByteArray> bytes;
  };
  // Each row names the only reader that accepts the value: integer takes signed, unsigned, short
  // and byte values, so 255 stays 255, while a double or the text "1" is taken by none of the
  // three.
  const Case cases[] = {
      {"bool", QVariant(true), true, std::nullopt, std::nullopt},
      {"bool in a variant", wrapped(QVariant(false)), false, std::nullopt, std::nullopt},
      {"int", QVariant(-3), std::nullopt, -3, std::nullopt},
      {"unsigned in a variant", wrapped(QVariant(7u)), std::nullopt, 7, std::nullopt},
      {"short", QVariant::fromValue<short>(2), std::nullopt, 2, std::nullopt},
      {"byte", QVariant::fromValue<uchar>(255), std::nullopt, 255, std::nullopt},
      {"double", QVariant(1.0), std::nullopt, std::nullopt, std::nullopt},
      {"bytes", QVariant(QByteArray("\x89PNG")), std::nullopt, std::nullopt, QByteArray("\x89PNG")},
      {"text that looks like a value", QVariant(QStringLiteral("1")), std::nullopt, std::nullopt,
       std::nullopt},
      {"nothing", QVariant(), std::nullopt, std::nullopt, std::nullopt},
  };
  // All three readers see every value, so each row also checks that the other two refuse it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decoding::boolean(c.value), c.boolean);
    EXPECT_EQ(Decoding::integer(c.value), c.integer);
    EXPECT_EQ(Decoding::bytes(c.value), c.bytes);
  }
}

}  // namespace
}  // namespace pellora
