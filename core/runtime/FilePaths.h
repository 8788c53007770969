#pragma once

#include <filesystem>
#include <string>

namespace pellora {

// Path texts as the program compares them. Never throws.
class FilePaths {
 public:
  // The absolute path with symbolic links resolved as far as it exists and "." and ".."
  // removed; when resolution fails, the standardized path.
  static std::string resolvedStandardizedPath(const std::filesystem::path& path);
  // "." and ".." removed without looking at the disk; links are kept.
  static std::string standardizedPath(const std::filesystem::path& path);
  // The extension of the last component without its dot ("Foo.app" -> "app"), or empty.
  static std::string pathExtension(const std::filesystem::path& path);
  // The last component without its extension ("Foo.app" -> "Foo").
  static std::string lastPathComponentWithoutExtension(const std::filesystem::path& path);
};

}  // namespace pellora
