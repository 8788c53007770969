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

}  // namespace
}  // namespace pellora
