#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace pellora {

// Whole-file reads up to a size the caller chooses for the kind of file, so that no file makes
// the program read without bound. Never throw.
class FileContents {
 public:
  enum class Failure {
    missing,     // nothing there, or a link that leads nowhere
    unreadable,  // not a regular file (a folder, a pipe, a device), no permission, a read error
    tooLarge,    // a regular file beyond the size allowed
  };

  // The bytes of a regular file (following links) of at most `maximumBytes`, or why not. A pipe
  // or a device is never opened for reading, so that none of them can block or stream forever.
  static std::variant<std::string, Failure> load(const std::filesystem::path& file,
                                                 std::size_t maximumBytes);
  // The bytes, or nothing on any failure.
  static std::optional<std::string> read(const std::filesystem::path& file,
                                         std::size_t maximumBytes);
};

}  // namespace pellora
