#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace pellora {

// Unpacks a zip archive into a folder, the stand-in for "ditto -x -k". An archive that names
// anything outside the folder (an absolute path, a ".." component, a link leading out, or an
// entry that is no file, folder or link) is refused as a whole before anything is written.
class ZipExtractor {
 public:
  // Nothing on success, otherwise the reason (one line).
  static std::optional<std::string> extract(const std::filesystem::path& archive,
                                            const std::filesystem::path& destination);
};

}  // namespace pellora
