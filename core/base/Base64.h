#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pellora {

// Base64 in the standard alphabet with "=" padding (RFC 4648, section 4).
class Base64 {
 public:
  static std::string encode(std::string_view bytes);
  // The bytes, or nothing unless the text is canonical base64: only the alphabet, a length that
  // is a multiple of four, padding only at the end and no bits set beyond the last byte.
  static std::optional<std::string> decode(std::string_view text);
};

}  // namespace pellora
