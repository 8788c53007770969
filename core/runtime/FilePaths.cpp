#include "core/runtime/FilePaths.h"

#include <algorithm>
#include <string_view>
#include <system_error>

namespace pellora {
namespace {

std::filesystem::path withoutTrailingSeparator(const std::filesystem::path& path) {
  if (path.has_filename() || !path.has_relative_path()) {
    return path;
  }
  return path.parent_path();
}

// Whether normalising would change nothing: no empty, "." or ".." component. Most paths the
// program sees are already so, and splitting them into components is what normalising costs.
bool isLexicallyNormal(std::string_view text) {
  std::size_t start = text.starts_with('/') ? 1 : 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find('/', start), text.size());
    const std::string_view component = text.substr(start, end - start);
    if (component.empty() || component == "." || component == "..") {
      return false;
    }
    start = end + 1;
  }
  return true;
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
  if (isLexicallyNormal(path.native())) {
    return path.native();
  }
  return path.lexically_normal().string();
}

std::string FilePaths::pathExtension(const std::filesystem::path& path) {
  // Without a trailing separator the last component is the text after the last one; only the
  // other case needs the path split into components.
  const std::string_view text = path.native();
  if (!text.empty() && !text.ends_with('/')) {
    const std::string_view name = text.substr(text.rfind('/') + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || name == "..") {
      return {};
    }
    return std::string(name.substr(dot + 1));
  }
  const std::string extension = withoutTrailingSeparator(path).extension().string();
  return extension.empty() ? extension : extension.substr(1);
}

std::string FilePaths::lastPathComponentWithoutExtension(const std::filesystem::path& path) {
  return withoutTrailingSeparator(path).stem().string();
}

}  // namespace pellora
