#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include "core/base/PlatformError.h"

namespace pellora {

// SHA-256 digests as 64 lower-case hexadecimal digits.
class Sha256 {
 public:
  // Files are read in pieces of this many bytes, so that memory stays flat for any size.
  static constexpr std::size_t kChunkSize = 1 << 20;

  // The digest of the file's bytes, or why it could not be read.
  static std::variant<std::string, PlatformError> ofFile(const std::filesystem::path& file);
  static std::string ofBytes(std::string_view bytes);
};

}  // namespace pellora
