/*
 * Converts between bytes and base64 text in the standard alphabet with "=" padding. Encoding packs
 * each run of three bytes into a 24-bit group and writes it as four 6-bit digits. Decoding
 * reverses this through a 256-entry table built at compile time. The table maps every byte either
 * to its digit value or to a marker for bytes outside the alphabet.
 */
#include "core/base/Base64.h"

#include <array>
#include <cstdint>

namespace pellora {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kNotInAlphabet = -1;

// Every byte not in the alphabet, "=" included, keeps the marker, so the decoder rejects it with
// one lookup.
constexpr std::array<int, 256> makeValues() {
  std::array<int, 256> values{};
  values.fill(kNotInAlphabet);
  for (std::size_t index = 0; index < kAlphabet.size(); ++index) {
    values[static_cast<unsigned char>(kAlphabet[index])] = static_cast<int>(index);
  }
  return values;
}

constexpr std::array<int, 256> kValues = makeValues();

}  // namespace

std::string Base64::encode(std::string_view bytes) {
  std::string text;
  // Four characters for each started group of three bytes: 4 bytes need (4 + 2) / 3 * 4 = 8
  // characters.
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t start = 0; start < bytes.size(); start += 3) {
    const std::size_t count = std::min<std::size_t>(3, bytes.size() - start);
    std::uint32_t group = 0;
    for (std::size_t index = 0; index < 3; ++index) {
      const auto byte = index < count ? static_cast<unsigned char>(bytes[start + index]) : 0;
      group = (group << 8) | byte;
    }
    for (std::size_t index = 0; index < 4; ++index) {
      // A group holding count bytes yields count + 1 real digits and pads the rest. For "M" (0x4D)
      // the group is 0x4D0000, whose digits are 19 and 16, so the text is "TQ==".
      text += index <= count ? kAlphabet[(group >> (18 - 6 * index)) & 0x3F] : '=';
    }
  }
  return text;
}

std::optional<std::string> Base64::decode(std::string_view text) {
  if (text.size() % 4 != 0) {
    return std::nullopt;
  }
  std::size_t padding = 0;
  // At most two trailing "=" count as padding. Any other "=" stays among the digits and fails the
  // table lookup, so "A===" is refused.
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') {
    ++padding;
  }
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  std::uint32_t group = 0;
  const std::size_t digits = text.size() - padding;
  for (std::size_t index = 0; index < digits; ++index) {
    const int value = kValues[static_cast<unsigned char>(text[index])];
    if (value == kNotInAlphabet) {
      return std::nullopt;
    }
    group = (group << 6) | static_cast<std::uint32_t>(value);
    if (index % 4 == 3) {
      bytes += static_cast<char>(group >> 16);
      bytes += static_cast<char>((group >> 8) & 0xFF);
      bytes += static_cast<char>(group & 0xFF);
      group = 0;
    }
  }
  // The last group: two digits carry one byte, three carry two; the bits past them must be 0.
  if (padding == 2) {
    // Two digits hold 12 bits, and the byte is their top 8. "TR==" leaves 1 in the low 4 bits, so
    // it is refused as non-canonical.
    if ((group & 0x0F) != 0) {
      return std::nullopt;
    }
    bytes += static_cast<char>(group >> 4);
  } else if (padding == 1) {
    if ((group & 0x03) != 0) {
      return std::nullopt;
    }
    bytes += static_cast<char>(group >> 10);
    bytes += static_cast<char>((group >> 2) & 0xFF);
  }
  return bytes;
}

}  // namespace pellora
