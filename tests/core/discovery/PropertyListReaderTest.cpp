/*
 * Tests PropertyListReader::dictionary, which yields a dictionary's key/value pairs or nothing.
 * XML integers must be plain decimal within 64 bits, and any other text becomes an empty value.
 * Integer rewriting touches only real integer elements. Texts and keys stop at an embedded NUL in
 * both XML and binary forms. Hostile lists are refused: nesting beyond 255 levels, binary objects
 * shared or cyclic past a bound, and input over maximumBytes.
 */
#include "core/discovery/PropertyListReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "support/HostilePropertyLists.h"

namespace pellora {
namespace {

// Wraps body text in a complete XML property list whose root is a dict.
std::string xmlWith(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body +
         "\n</dict>\n</plist>\n";
}

// Returns the one value of key "n", or the string "no dictionary" when parsing fails, so a failure
// never equals any expected integer or empty value.
PlistValue valueOf(const std::string& integerText) {
  const auto entries =
      PropertyListReader::dictionary(xmlWith("<key>n</key><integer>" + integerText + "</integer>"));
  return entries && entries->size() == 1 ? entries->front().second
                                         : PlistValue(std::string("no dictionary"));
}

// Accepted: an optional sign, leading zeros and surrounding whitespace. Out of range is one past
// either int64 bound, e.g. "9223372036854775808". Hex, exponents, trailing letters, doubled signs,
// empty text and inner spaces also give an empty value.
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
  // "010" inside the comment and "0x10" inside CDATA or a plain string stay as written. Only the
  // real integer element is read, as 10.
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
  // "x", NUL, "y" reads as "x", and a text that begins with NUL reads as empty.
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
  // With NUL, key "a" and text "b" keep only what precedes it. With "x", both keep all three
  // characters.
  const Case cases[] = {
      {"a NUL in both", withNul, {{"a", true}, {"k", std::string("b")}}},
      {"an x in both", withX, {{"ax\u00e9", true}, {"k", std::string("bx\u00e9")}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The second argument picks the dictionary stored under key "T" in the root. The expected
    // pairs are that inner dictionary's.
    const auto entries = PropertyListReader::dictionary(c.binary, "T");
    ASSERT_TRUE(entries);
    EXPECT_EQ(*entries, c.expected);
  }
}

using testing::HostilePropertyLists;

// What the reader makes of a hostile list: the identifier when it reads the list, else nothing.
std::optional<std::string> identifierIn(const std::string& list) {
  const auto entries = PropertyListReader::dictionary(list);
  if (!entries) {
    return std::nullopt;
  }
  for (const auto& [key, value] : *entries) {
    if (key == "Identifier") {
      return std::get<std::string>(value);
    }
  }
  return std::string("no identifier");
}

TEST(PropertyListReaderTest, ListsNestedTooDeeplyOrCopiedWithoutBoundAreUnreadable) {
  const std::string readable = "com.example.Hostile";
  struct Case {
    std::string name;
    std::string list;
    std::optional<std::string> identifier;
  };
  // The limit sits between 255 levels, read, and 256, refused, in both formats. Ten shared levels
  // (2^10 copies) still read, while forty and a self-reference are refused.
  const std::vector<Case> cases = {
      // libplist recurses per level: 200,000 levels of XML (3 MB) end the program at once,
      // 100,000 of binary (900 KB) after minutes of work that grows with the depth squared.
      {"XML, 200,000 levels", HostilePropertyLists::deepXml(200'000), std::nullopt},
      {"binary, 100,000 levels", HostilePropertyLists::deepBinary(100'000), std::nullopt},
      {"XML, one level beyond the limit", HostilePropertyLists::deepXml(256), std::nullopt},
      {"binary, one level beyond the limit", HostilePropertyLists::deepBinary(256), std::nullopt},
      {"XML at the limit", HostilePropertyLists::deepXml(255), readable},
      {"binary at the limit", HostilePropertyLists::deepBinary(255), readable},
      // Each level refers twice to the next: 2^40 values once copied.
      {"binary, shared 40 times", HostilePropertyLists::sharedBinary(40), std::nullopt},
      {"binary, shared 10 times", HostilePropertyLists::sharedBinary(10), readable},
      {"binary, holding itself", HostilePropertyLists::cyclicBinary(), std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(identifierIn(c.list), c.identifier) << c.name;
  }
}

TEST(PropertyListReaderTest, ElementsInCommentsAndDeclarationsDoNotCountAsNesting) {
  std::string opened;
  // 300 openings exceed the 255-level limit. The list is read only if those in the processing
  // instruction, the comment and CDATA are not counted.
  for (int level = 0; level < 300; ++level) {
    opened += "<array>";
  }
  const auto list = "<?xml version=\"1.0\"?><?x " + opened +
                    " ?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"x.dtd\">"
                    "<plist version=\"1.0\"><!-- " +
                    opened +
                    " --><dict><key>Identifier</key><string>com.example.Hostile</string>"
                    "<key>Nested</key><string><![CDATA[" +
                    opened + "]]></string></dict></plist>";
  EXPECT_EQ(identifierIn(list), "com.example.Hostile");
}

TEST(PropertyListReaderTest, ListsBeyondTheSizeLimitAreUnreadable) {
  const auto padded = [](std::size_t size) {
    std::string list = xmlWith("<key>Identifier</key><string>com.example.Hostile</string>");
    // Pads with spaces before "<plist" so the whole list is exactly size bytes. size must be at
    // least the unpadded length.
    list.insert(list.find("<plist"), std::string(size - list.size(), ' '));
    return list;
  };
  EXPECT_EQ(identifierIn(padded(PropertyListReader::maximumBytes)), "com.example.Hostile");
  EXPECT_EQ(identifierIn(padded(PropertyListReader::maximumBytes + 1)), std::nullopt);
}

}  // namespace
}  // namespace pellora
