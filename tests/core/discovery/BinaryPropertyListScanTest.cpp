/*
 * Checks that BinaryPropertyListScan::textsMayHoldNul answers false only when it can show that no
 * text object in a binary property list holds a NUL. binaryList builds the inputs: the objects
 * follow the header, then come a one-byte offset table and the 32-byte trailer. The first test
 * varies a single object inside an otherwise valid list. The second test feeds bytes that are not
 * a whole list, or whose trailer or offsets are damaged, and expects true.
 */
#include "core/discovery/BinaryPropertyListScan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pellora {
namespace {

using namespace std::string_literals;

// Writes the low width bytes of value, most significant first; with width 1 and value 0x1ff only
// 0xff is written.
void appendBigEndian(std::string& bytes, std::uint64_t value, int width) {
  for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) {
    bytes += static_cast<char>((value >> shift) & 0xFF);
  }
}

// A binary list of the encoded objects, with one-byte offsets, the first object at the top.
std::string binaryList(const std::vector<std::string>& objects) {
  std::string bytes = "bplist00";
  std::vector<std::size_t> offsets;
  for (const auto& object : objects) {
    // Each offset counts from the first byte of the header, so the first object sits at 8.
    offsets.push_back(bytes.size());
    bytes += object;
  }
  // Position of the offset table, which the trailer's last eight bytes record.
  const std::size_t table = bytes.size();
  for (const std::size_t offset : offsets) {
    appendBigEndian(bytes, offset, 1);
  }
  // Trailer: six zero bytes, the offset and object-reference widths (both one), then the object
  // count, the top object index 0 and the table position, each as eight big-endian bytes, 32 bytes
  // in all.
  bytes += std::string(6, '\0');
  bytes += "\x01\x01"s;
  appendBigEndian(bytes, objects.size(), 8);
  appendBigEndian(bytes, 0, 8);
  appendBigEndian(bytes, table, 8);
  return bytes;
}

const std::string kDictionary = "\xd1\x01\x02"s;

TEST(BinaryPropertyListScanTest, TextObjectsAreClearedOnlyWithoutANul) {
  // Both texts are 20 bytes long, so they take the same length encoding; only the NUL at index 17
  // sets them apart.
  const std::string twenty = "abcdefghijklmnopqrst";
  const std::string twentyWithNul = "abcdefghijklmnopq\0st"s;
  struct Case {
    std::string object;
    bool mayHoldNul;
  };
  const std::vector<Case> cases = {
      {"\x53"
       "abc"s,
       false},
      {"\x53"
       "a\0c"s,
       true},
      {"\x50"s, false},
      {"\x61\x00\xe9"s, false},
      {"\x62\x00\x61\x00\x00"s, true},
      // U+0100 U+0041: zero bytes that meet across two units are no NUL.
      {"\x62\x01\x00\x00\x41"s, false},
      {"\x5f\x10\x14"s + twenty, false},
      {"\x5f\x10\x14"s + twentyWithNul, true},
      {"\x5f\x11\x00\x14"s + twenty, false},
      // Integers, reals and data may hold zero bytes.
      {"\x10\x00"s, false},
      {"\x23\x00\x00\x00\x00\x00\x00\x00\x00"s, false},
      {"\x42\x00\x00"s, false},
      // Texts that do not fit, or whose length is no integer, cannot be cleared.
      {"\x5e"
       "ab"s,
       true},
      {"\x5f\x10\x7f"
       "abc"s,
       true},
      {"\x5f\x20\x03"
       "abc"s,
       true},
      {"\x5f\x14\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x03"
       "abc"s,
       true},
      {"\x65\x00\x61"s, true},
  };
  // Each case becomes the last of three objects, after kDictionary and the same second object, so
  // only that object changes between runs.
  for (const auto& [object, expected] : cases) {
    const std::string bytes = binaryList({kDictionary, "\x51k"s, object});
    EXPECT_EQ(BinaryPropertyListScan::textsMayHoldNul(bytes), expected)
        << ::testing::PrintToString(object);
  }
}

TEST(BinaryPropertyListScanTest, BytesThatAreNoWholeBinaryListCannotBeCleared) {
  const std::string clean = binaryList({kDictionary, "\x51k"s, "\x51v"s});
  ASSERT_FALSE(BinaryPropertyListScan::textsMayHoldNul(clean));

  std::string offsetPastEnd = clean;
  // The trailer starts 32 bytes before the end, so this byte is the last offset-table entry, now
  // pointing past the data.
  offsetPastEnd[clean.size() - 32 - 1] = '\x7f';
  std::string tooManyObjects = clean;
  // Last byte of the object count: nine objects are claimed where three exist.
  tooManyObjects[clean.size() - 32 + 15] = '\x09';
  std::string zeroOffsetWidth = clean;
  // The offset-width byte set to zero.
  zeroOffsetWidth[clean.size() - 32 + 6] = '\0';
  std::string tablePastEnd = clean;
  // Low byte of the table position, moved past the end of the data.
  tablePastEnd[clean.size() - 1] = '\x7f';
  const std::vector<std::string> cases = {
      "",
      "bplist00",
      "<?xml version=\"1.0\"?><plist><dict/></plist>",
      clean.substr(0, clean.size() - 1),
      offsetPastEnd,
      tooManyObjects,
      zeroOffsetWidth,
      tablePastEnd,
  };
  for (const auto& bytes : cases) {
    EXPECT_TRUE(BinaryPropertyListScan::textsMayHoldNul(bytes)) << ::testing::PrintToString(bytes);
  }
}

}  // namespace
}  // namespace pellora
