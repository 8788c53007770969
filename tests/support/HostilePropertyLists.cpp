/*
 * Assembles binary property lists byte by byte from numbered objects, and XML ones as text, so a
 * reader meets deep nesting, shared references and a cycle. topObjects makes the common
 * dictionary, each builder appends its arrays as objects 5 onwards, and binaryList lays out the
 * header, the objects, the offset table and the trailer.
 */
#include "support/HostilePropertyLists.h"

#include <cstdint>
#include <vector>

namespace pellora::testing {
namespace {

constexpr std::size_t kWidth = 4;  // of every reference and offset

void appendBigEndian(std::string& bytes, std::uint64_t value, std::size_t width) {
  // Writes the lowest `width` bytes, highest first: value 0x0102 with width 4 gives 00 00 01 02.
  for (std::size_t index = width; index-- > 0;) {
    bytes += static_cast<char>((value >> (8 * index)) & 0xFF);
  }
}

// A container marker with its count: the count in the low nibble, or 0xF and an integer.
std::string marker(unsigned kind, std::size_t count) {
  std::string bytes;
  // Example: a count of 20 gives the kind with 0xF in the low nibble, then the integer marker and
  // 00 00 00 14.
  if (count < 15) {
    bytes += static_cast<char>((kind << 4) | count);
  } else {
    bytes += static_cast<char>((kind << 4) | 0xF);
    bytes += static_cast<char>(0x12);  // an integer of four bytes
    appendBigEndian(bytes, count, 4);
  }
  return bytes;
}

std::string array(const std::vector<std::uint64_t>& references) {
  std::string bytes = marker(0xA, references.size());
  for (const auto reference : references) {
    appendBigEndian(bytes, reference, kWidth);
  }
  return bytes;
}

std::string ascii(const std::string& text) {
  return marker(0x5, text.size()) + text;
}

// A binary list of these objects, object 0 the top one.
std::string binaryList(const std::vector<std::string>& objects) {
  // Each offset is counted from the start of the file, header included, so the first object sits
  // at 8.
  std::string bytes = "bplist00";
  std::vector<std::uint64_t> offsets;
  for (const auto& object : objects) {
    offsets.push_back(bytes.size());
    bytes += object;
  }
  const std::uint64_t table = bytes.size();
  for (const auto offset : offsets) {
    appendBigEndian(bytes, offset, kWidth);
  }
  // The trailer holds six unused bytes, the width of offsets and of references, the object count,
  // the top object's number (0) and the position of the offset table.
  bytes += std::string(6, '\0');
  bytes += static_cast<char>(kWidth);
  bytes += static_cast<char>(kWidth);
  appendBigEndian(bytes, objects.size(), 8);
  appendBigEndian(bytes, 0, 8);
  appendBigEndian(bytes, table, 8);
  return bytes;
}

// Objects 0 to 4: the top dictionary, its two keys, the identifier; "Nested" refers to 5.
std::vector<std::string> topObjects() {
  std::string dictionary = marker(0xD, 2);
  // A dictionary lists all key references first, then all value references: keys 1 and 2, values 3
  // and 5.
  for (const std::uint64_t reference : {1, 2, 3, 5}) {
    appendBigEndian(dictionary, reference, kWidth);
  }
  return {dictionary, ascii("Identifier"), ascii("Nested"), ascii("com.example.Hostile"),
          std::string(1, '\x10') + '\x01'};  // object 4: the integer 1, the innermost value
}

}  // namespace

std::string HostilePropertyLists::deepBinary(std::size_t depth) {
  auto objects = topObjects();
  for (std::size_t level = 0; level < depth; ++level) {
    // At push time objects.size() is the number of the array being pushed, so size()+1 is the next
    // one. With depth 2, object 5 refers to 6 and object 6 refers to the integer 4, giving
    // "Nested" → 5 → 6 → 1.
    const std::uint64_t inner = level + 1 < depth ? objects.size() + 1 : 4;
    objects.push_back(array({inner}));
  }
  return binaryList(objects);
}

std::string HostilePropertyLists::deepXml(std::size_t depth) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
      "<key>Identifier</key><string>com.example.Hostile</string>\n<key>Nested</key>";
  // Each level adds 7 bytes of "<array>" and 8 of "</array>"; the 64 cover the integer and the
  // closing tags.
  xml.reserve(xml.size() + depth * 15 + 64);
  for (std::size_t level = 0; level < depth; ++level) {
    xml += "<array>";
  }
  xml += "<integer>1</integer>";
  for (std::size_t level = 0; level < depth; ++level) {
    xml += "</array>";
  }
  return xml + "\n</dict>\n</plist>\n";
}

std::string HostilePropertyLists::sharedBinary(std::size_t levels) {
  auto objects = topObjects();
  for (std::size_t level = 0; level < levels; ++level) {
    // With levels 3, objects 5, 6 and 7 each hold their successor twice, and the last holds the
    // integer twice.
    const std::uint64_t inner = level + 1 < levels ? objects.size() + 1 : 4;
    objects.push_back(array({inner, inner}));
  }
  return binaryList(objects);
}

std::string HostilePropertyLists::cyclicBinary() {
  auto objects = topObjects();
  // Object 5 holds a reference to itself, and "Nested" points at it.
  objects.push_back(array({5}));
  return binaryList(objects);
}

}  // namespace pellora::testing
