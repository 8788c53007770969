#include "core/discovery/PropertyListReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace pellora {
namespace {

std::string xmlWith(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body +
         "\n</dict>\n</plist>\n";
}

PlistValue valueOf(const std::string& integerText) {
  const auto entries =
      PropertyListReader::dictionary(xmlWith("<key>n</key><integer>" + integerText + "</integer>"));
  return entries && entries->size() == 1 ? entries->front().second
                                         : PlistValue(std::string("no dictionary"));
}

TEST(PropertyListReaderTest, XmlIntegersAreDecimalWithinSixtyFourBitsOrUnreadable) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  const PlistValue unreadable = std::monostate{};
  const std::vector<std::pair<std::string, PlistValue>> cases = {
      {"12", std::int64_t{12}},
      {"+7", std::int64_t{7}},
      {"-3", std::int64_t{-3}},
      {"010", std::int64_t{10}},
      {"-010", std::int64_t{-10}},
      {" 42\n", std::int64_t{42}},
      {"0", std::int64_t{0}},
      {"9223372036854775807", kMax},
      {"-9223372036854775808", kMin},
      {"9223372036854775808", unreadable},
      {"18446744073709551615", unreadable},
      {"18446744073709551616", unreadable},
      {"-9223372036854775809", unreadable},
      {"0x10", unreadable},
      {"1e3", unreadable},
      {"4a", unreadable},
      {"-", unreadable},
      {"+-5", unreadable},
      {"", unreadable},
      {"1 2", unreadable},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(valueOf(text), expected) << "\"" << text << "\"";
  }
}

TEST(PropertyListReaderTest, OnlyIntegerElementsAreRewritten) {
  const auto entries = PropertyListReader::dictionary(
      xmlWith("<!-- <integer>010</integer> --><key>a</key><integer>010</integer>"
              "<key>b</key><string><![CDATA[<integer>0x10</integer>]]></string>"
              "<key>c</key><string>0x10</string>"));
  ASSERT_TRUE(entries);
  EXPECT_EQ(*entries, (PlistDictionary{{"a", std::int64_t{10}},
                                       {"b", std::string("<integer>0x10</integer>")},
                                       {"c", std::string("0x10")}}));
}

TEST(PropertyListReaderTest, TextEndsAtANulInsideIt) {
  const std::string nul(1, '\0');
  const auto entries = PropertyListReader::dictionary(xmlWith(
      "<key>a</key><string>x" + nul + "y</string><key>b</key><string>" + nul + "</string>"));
  ASSERT_TRUE(entries);
  EXPECT_EQ(*entries, (PlistDictionary{{"a", std::string("x")}, {"b", std::string()}}));
}

// Texts stored as UTF-16, the form in which libplist's binary reader keeps a NUL: a key and a
// text that hold one end there; the same list with an "x" in its place is read whole.
TEST(PropertyListReaderTest, BinaryUtf16KeysAndTextEndAtANulInsideThem) {
  struct Case {
    const char* name;
    std::string_view binary;
    PlistDictionary expected;
  };
  // {"T": {"a?é": true, "k": "b?é"}}, the "?" being the UTF-16 units at offsets 21 and 31.
  const auto list = [](char middle) {
    std::string bytes(
        "\x62\x70\x6c\x69\x73\x74\x30\x30\xd1\x01\x02\x51\x54\xd2\x03\x04\x05\x06\x63\x00\x61\x00"
        "\x00\x00\xe9\x51\x6b\x09\x63\x00\x62\x00\x00\x00\xe9\x08\x0b\x0d\x12\x19\x1b\x1c\x00\x00"
        "\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00\x07\x00\x00\x00\x00\x00\x00\x00\x00"
        "\x00\x00\x00\x00\x00\x00\x00\x23",
        74);
    bytes[22] = middle;
    bytes[32] = middle;
    return bytes;
  };
  const std::string withNul = list('\0');
  const std::string withX = list('x');
  const Case cases[] = {
      {"a NUL in both", withNul, {{"a", true}, {"k", std::string("b")}}},
      {"an x in both", withX, {{"ax\u00e9", true}, {"k", std::string("bx\u00e9")}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto entries = PropertyListReader::dictionary(c.binary, "T");
    ASSERT_TRUE(entries);
    EXPECT_EQ(*entries, c.expected);
  }
}

}  // namespace
}  // namespace pellora
