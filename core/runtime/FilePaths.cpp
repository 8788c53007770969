#include "core/runtime/FilePaths.h"

#include <system_error>

namespace pellora {
namespace {

std::filesystem::path withoutTrailingSeparator(const std::filesystem::path& path) {
  if (path.has_filename() || !path.has_relative_path()) {
    return path;
  }
  return path.parent_path();
}

}  // namespace

std::string FilePaths::resolvedStandardizedPath(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
  if (error) {
    return standardizedPath(path);
  }
  return resolved.lexically_normal().string();
}

std::string FilePaths::standardizedPath(const std::filesystem::path& path) {
  return path.lexically_normal().string();
}

std::string FilePaths::lastPathComponent(const std::filesystem::path& path) {
  return withoutTrailingSeparator(path).filename().string();
}

std::string FilePaths::pathExtension(const std::filesystem::path& path) {
  const std::string extension = withoutTrailingSeparator(path).extension().string();
  return extension.empty() ? extension : extension.substr(1);
}

std::string FilePaths::lastPathComponentWithoutExtension(const std::filesystem::path& path) {
  return withoutTrailingSeparator(path).stem().string();
}

}  // namespace pellora
