/*
 * Validates UTF-8 by stepping through code points with ICU's U8_NEXT, which yields a negative
 * value for any ill-formed sequence; empty input counts as valid.
 */
#include "core/base/UTF8.h"

#include <unicode/utf8.h>

#include <cstdint>

namespace pellora {

bool UTF8::isValid(std::string_view bytes) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const auto length = static_cast<std::int64_t>(bytes.size());
  for (std::int64_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(data, i, length, c);
    if (c < 0) {
      return false;
    }
  }
  return true;
}

}  // namespace pellora
