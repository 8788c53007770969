#include "core/discovery/BinaryPropertyListScan.h"

#include <cstdint>
#include <optional>

namespace pellora {
namespace {

constexpr std::string_view kMagic = "bplist00";
constexpr std::size_t kTrailerSize = 32;
constexpr unsigned kAsciiText = 0x5;
constexpr unsigned kUtf16Text = 0x6;
constexpr unsigned kInteger = 0x1;
constexpr unsigned kLengthFollows = 0xF;

// A big-endian unsigned integer of `width` (1 to 8) bytes at `offset`, or nothing past the end.
std::optional<std::uint64_t> bigEndian(std::string_view bytes, std::uint64_t offset,
                                       std::uint64_t width) {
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
  const std::uint64_t unit = (marker >> 4) == kUtf16Text ? 2 : 1;
  if (start > objects.size() || length > (objects.size() - start) / unit) {
    return std::nullopt;
  }
  return objects.substr(start, length * unit);
}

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
