#include "core/runtime/FileContents.h"

#include <array>
#include <fstream>

namespace pellora {
namespace {

constexpr std::size_t kChunkSize = 16 * 1024;

}  // namespace

std::optional<std::string> FileContents::read(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) {
    return std::nullopt;
  }
  try {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      return std::nullopt;
    }
    // Block reads: copying through a stream iterator costs a call per byte.
    std::string bytes;
    std::array<char, kChunkSize> chunk;
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
      bytes.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) {
      return std::nullopt;
    }
    return bytes;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace pellora
