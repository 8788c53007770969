/*
 * Parses only the trailer, the offset table and the object markers of a "bplist00" buffer, with
 * every read bounds-checked through bigEndian. textsMayHoldNul walks the offset table in order and
 * inspects each ASCII or UTF-16 text object. staysWithin walks the object graph from the top
 * object with an explicit stack, storing each finished object's value count and depth so that a
 * shared object adds its totals for every reference without being walked again. Each function
 * turns any read that fails into its cautious answer: true for the first, false for the second.
 */
#include "core/discovery/BinaryPropertyListScan.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace pellora {
namespace {

constexpr std::string_view kMagic = "bplist00";
constexpr std::size_t kTrailerSize = 32;
constexpr unsigned kAsciiText = 0x5;
constexpr unsigned kUtf16Text = 0x6;
constexpr unsigned kInteger = 0x1;
constexpr unsigned kLengthFollows = 0xF;
constexpr unsigned kArray = 0xA;
constexpr unsigned kSet = 0xC;
constexpr unsigned kDictionary = 0xD;

// A big-endian unsigned integer of `width` (1 to 8) bytes at `offset`, or nothing past the end.
std::optional<std::uint64_t> bigEndian(std::string_view bytes, std::uint64_t offset,
                                       std::uint64_t width) {
  // The test offset > size comes first so that size - offset cannot wrap; comparing width against
  // the remainder avoids overflow in offset + width. Example: size 10, offset 8, width 4 gives
  // nothing.
  if (width == 0 || width > 8 || offset > bytes.size() || width > bytes.size() - offset) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  for (std::uint64_t index = 0; index < width; ++index) {
    value = (value << 8) | static_cast<unsigned char>(bytes[offset + index]);
  }
  return value;
}

// The bytes of the text object at `offset`, or nothing when they do not lie inside `objects`.
std::optional<std::string_view> textBytes(std::string_view objects, std::uint64_t offset,
                                          unsigned marker) {
  // The marker's low nibble is the length; 0xF means an integer object follows whose low nibble is
  // the log2 of its byte width (0..3 for 1, 2, 4 or 8 bytes). Example: 0x5F, 0x10, 0x2A gives a
  // length of 42 starting at offset + 3.
  std::uint64_t length = marker & 0xF;
  std::uint64_t start = offset + 1;
  if (length == kLengthFollows) {
    const auto intMarker = bigEndian(objects, start, 1);
    if (!intMarker || (*intMarker >> 4) != kInteger || (*intMarker & 0xF) > 3) {
      return std::nullopt;
    }
    const std::uint64_t width = std::uint64_t{1} << (*intMarker & 0xF);
    const auto count = bigEndian(objects, start + 1, width);
    if (!count) {
      return std::nullopt;
    }
    length = *count;
    start += 1 + width;
  }
  // UTF-16 lengths count two-byte units; dividing the room by the unit size avoids overflow in
  // length * unit.
  const std::uint64_t unit = (marker >> 4) == kUtf16Text ? 2 : 1;
  if (start > objects.size() || length > (objects.size() - start) / unit) {
    return std::nullopt;
  }
  return objects.substr(start, length * unit);
}

// The trailer's description of the list, checked to lie inside the bytes.
struct Layout {
  std::string_view objects;  // everything before the trailer
  std::uint64_t offsetWidth = 0;
  std::uint64_t referenceWidth = 0;
  std::uint64_t objectCount = 0;
  std::uint64_t topObject = 0;
  std::uint64_t tableOffset = 0;
};

// In the 32-byte trailer, bytes 6 and 7 are the offset and reference widths, and bytes 8, 16 and
// 24 start eight-byte fields for object count, top object and table offset. The offset table must
// fit between tableOffset and the trailer, checked by division so the product cannot overflow.
std::optional<Layout> layoutOf(std::string_view bytes) {
  // The size check ensures the trailer does not overlap the eight-byte header.
  if (!bytes.starts_with(kMagic) || bytes.size() < kMagic.size() + kTrailerSize) {
    return std::nullopt;
  }
  Layout layout;
  layout.objects = bytes.substr(0, bytes.size() - kTrailerSize);
  const std::uint64_t trailer = layout.objects.size();
  const auto offsetWidth = bigEndian(bytes, trailer + 6, 1);
  const auto referenceWidth = bigEndian(bytes, trailer + 7, 1);
  const auto objectCount = bigEndian(bytes, trailer + 8, 8);
  const auto topObject = bigEndian(bytes, trailer + 16, 8);
  const auto tableOffset = bigEndian(bytes, trailer + 24, 8);
  if (!offsetWidth || *offsetWidth == 0 || *offsetWidth > 8 || !referenceWidth ||
      *referenceWidth == 0 || *referenceWidth > 8 || !objectCount || !topObject || !tableOffset ||
      *tableOffset > layout.objects.size() ||
      *objectCount > (layout.objects.size() - *tableOffset) / *offsetWidth) {
    return std::nullopt;
  }
  layout.offsetWidth = *offsetWidth;
  layout.referenceWidth = *referenceWidth;
  layout.objectCount = *objectCount;
  layout.topObject = *topObject;
  layout.tableOffset = *tableOffset;
  return layout;
}

// The references a container object holds: `count` of them from `start`.
struct References {
  bool container = false;
  std::uint64_t start = 0;
  std::uint64_t count = 0;
};

// The references of the object at `index`: none for a value that is no container, nothing when
// the object or its references do not lie inside the list.
std::optional<References> referencesOf(const Layout& layout, std::uint64_t index) {
  // The object's offset comes from the table, then its marker is read at that offset; either one
  // out of range gives nothing.
  const auto offset = bigEndian(layout.objects, layout.tableOffset + index * layout.offsetWidth,
                                layout.offsetWidth);
  const auto marker = offset ? bigEndian(layout.objects, *offset, 1) : std::nullopt;
  if (!marker) {
    return std::nullopt;
  }
  const unsigned kind = static_cast<unsigned>(*marker >> 4);
  if (kind != kArray && kind != kSet && kind != kDictionary) {
    // A value that is no container returns container false with zero references, so the caller
    // treats it as a leaf.
    return References{};
  }
  std::uint64_t count = *marker & 0xF;
  std::uint64_t start = *offset + 1;
  if (count == kLengthFollows) {
    const auto intMarker = bigEndian(layout.objects, start, 1);
    if (!intMarker || (*intMarker >> 4) != kInteger || (*intMarker & 0xF) > 3) {
      return std::nullopt;
    }
    const std::uint64_t width = std::uint64_t{1} << (*intMarker & 0xF);
    const auto length = bigEndian(layout.objects, start + 1, width);
    if (!length) {
      return std::nullopt;
    }
    count = *length;
    start += 1 + width;
  }
  // room is the number of references that fit between start and the trailer, or 0 when start
  // already lies past it.
  const std::uint64_t room =
      start > layout.objects.size() ? 0 : (layout.objects.size() - start) / layout.referenceWidth;
  // A dictionary holds its keys' references, then its values'.
  if (count > room || (kind == kDictionary && count > room / 2)) {
    return std::nullopt;
  }
  // Example: dictionary marker 0xD2 with one-byte references needs room for 4 and returns a count
  // of 4.
  return References{true, start, kind == kDictionary ? 2 * count : count};
}

// In UTF-16 a NUL is two zero bytes at an even offset; a trailing odd byte is ignored.
bool holdsNul(std::string_view text, bool utf16) {
  if (!utf16) {
    return text.find('\0') != std::string_view::npos;
  }
  for (std::size_t index = 0; index + 1 < text.size(); index += 2) {
    if (text[index] == '\0' && text[index + 1] == '\0') {
      return true;
    }
  }
  return false;
}

}  // namespace

// Repeats the trailer checks of layoutOf except those on the reference width and the top object,
// which this scan does not use; any failure answers true.
bool BinaryPropertyListScan::textsMayHoldNul(std::string_view bytes) {
  if (!bytes.starts_with(kMagic) || bytes.size() < kMagic.size() + kTrailerSize) {
    return true;
  }
  const std::string_view objects = bytes.substr(0, bytes.size() - kTrailerSize);
  const std::uint64_t trailer = objects.size();
  const auto offsetWidth = bigEndian(bytes, trailer + 6, 1);
  const auto objectCount = bigEndian(bytes, trailer + 8, 8);
  const auto tableOffset = bigEndian(bytes, trailer + 24, 8);
  if (!offsetWidth || *offsetWidth == 0 || *offsetWidth > 8 || !objectCount || !tableOffset ||
      *tableOffset > objects.size() ||
      *objectCount > (objects.size() - *tableOffset) / *offsetWidth) {
    return true;
  }
  // Every table entry is checked, reachable or not, so dictionary keys, being text objects, are
  // covered.
  for (std::uint64_t index = 0; index < *objectCount; ++index) {
    const auto offset = bigEndian(objects, *tableOffset + index * *offsetWidth, *offsetWidth);
    const auto marker = offset ? bigEndian(objects, *offset, 1) : std::nullopt;
    if (!marker) {
      return true;
    }
    const unsigned kind = static_cast<unsigned>(*marker >> 4);
    if (kind != kAsciiText && kind != kUtf16Text) {
      continue;
    }
    const auto text = textBytes(objects, *offset, static_cast<unsigned>(*marker));
    if (!text || holdsNul(*text, kind == kUtf16Text)) {
      return true;
    }
  }
  return false;
}

}  // namespace pellora

namespace pellora {

bool BinaryPropertyListScan::staysWithin(std::string_view bytes, std::size_t maximumDepth,
                                         std::size_t maximumValues) {
  const auto layout = layoutOf(bytes);
  // Rejecting more objects than maximumValues up front bounds the two per-object arrays below.
  if (!layout || layout->objectCount > maximumValues || layout->topObject >= layout->objectCount) {
    return false;
  }
  // Per object: 0 while unvisited, kOpen while its container is being walked, else the values
  // of its tree and its depth (0 for a value that is no container).
  constexpr std::uint32_t kOpen = UINT32_MAX;
  // Clamping keeps every stored count and depth below kOpen, so the casts to uint32 at the end of
  // each frame cannot truncate or collide with kOpen.
  maximumValues = std::min<std::size_t>(maximumValues, kOpen - 1);
  maximumDepth = std::min<std::size_t>(maximumDepth, kOpen - 1);
  std::vector<std::uint32_t> values(layout->objectCount, 0);
  std::vector<std::uint32_t> depths(layout->objectCount, 0);
  struct Frame {
    std::uint64_t index;
    References references;
    std::uint64_t next = 0;
    std::uint64_t values = 1;
    std::uint64_t depth = 1;
  };
  std::vector<Frame> stack;
  // Leaves are finished at once; containers go on the stack. False when the object is broken
  // or nests too deep.
  const auto enter = [&](std::uint64_t index) {
    const auto references = referencesOf(*layout, index);
    if (!references) {
      return false;
    }
    if (references->container && stack.size() >= maximumDepth) {
      return false;
    }
    if (references->count == 0) {
      values[index] = 1;
      depths[index] = references->container ? 1 : 0;
      return true;
    }
    values[index] = kOpen;
    stack.push_back({index, *references});
    return true;
  };
  // A broken top object, or a top container deeper than allowed, fails the whole check.
  if (!enter(layout->topObject)) {
    return false;
  }
  while (!stack.empty()) {
    Frame& frame = stack.back();
    // All references have been counted, so the totals are stored and the parent frame resumes.
    if (frame.next == frame.references.count) {
      values[frame.index] = static_cast<std::uint32_t>(frame.values);
      depths[frame.index] = static_cast<std::uint32_t>(frame.depth);
      stack.pop_back();
      continue;
    }
    const auto child =
        bigEndian(layout->objects, frame.references.start + frame.next * layout->referenceWidth,
                  layout->referenceWidth);
    // A child marked kOpen is an enclosing container still being walked, so the list refers back
    // to it.
    if (!child || *child >= layout->objectCount || values[*child] == kOpen) {
      return false;
    }
    if (values[*child] == 0) {
      // next is not advanced, so the same reference is read again on a later turn and counted from
      // the child's stored totals.
      if (!enter(*child)) {
        return false;
      }
      continue;  // a container is walked first; a leaf is counted on the next turn
    }
    // A shared child adds its full count for each reference, as the copying tree would. Example:
    // an array holding two references to one 3-value dictionary totals 1 + 3 + 3 = 7.
    frame.values += values[*child];
    frame.depth = std::max<std::uint64_t>(frame.depth, depths[*child] + std::uint64_t{1});
    // Stopping at the first overrun keeps the running totals bounded by the clamped limits.
    if (frame.values > maximumValues || frame.depth > maximumDepth) {
      return false;
    }
    ++frame.next;
  }
  return true;
}

}  // namespace pellora
