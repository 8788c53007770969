#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace pellora {

// Whole-file reads that never throw.
class FileContents {
 public:
  // The bytes of a readable regular file (following links); nothing for a missing or unreadable
  // file, a folder, or any other failure.
  static std::optional<std::string> read(const std::filesystem::path& file);
};

}  // namespace pellora
