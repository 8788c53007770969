#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pellora {

// A four-character code packed big-endian into 32 bits ("VTRL" -> 0x5654524C).
constexpr std::uint32_t fourCharCode(std::string_view code) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    value = (value << 8) | (i < code.size() ? static_cast<unsigned char>(code[i]) : 0u);
  }
  return value;
}

// Names a registered hot key in the events it produces: the registering program's signature
// and its own number for the key.
struct HotKeyIdentifier {
  std::uint32_t signature = 0;
  std::uint32_t id = 0;

  bool operator==(const HotKeyIdentifier&) const = default;
};

}  // namespace pellora
