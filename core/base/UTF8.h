#pragma once

#include <string_view>

namespace pellora {

// Checks on raw bytes that claim to be UTF-8 text, such as a tool's output.
class UTF8 {
 public:
  // Whether the bytes are well-formed UTF-8 (no stray, overlong or surrogate sequences).
  static bool isValid(std::string_view bytes);
};

}  // namespace pellora
