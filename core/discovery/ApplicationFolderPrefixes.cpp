/*
 * Resolves each reported application folder once into a prefix ending in '/', then answers
 * membership with plain text prefix tests.
 */
#include "core/discovery/ApplicationFolderPrefixes.h"

#include "core/runtime/FilePaths.h"

namespace pellora {

ApplicationFolderPrefixes::ApplicationFolderPrefixes(const ApplicationFolders& folders) {
  for (const auto& directory : folders.localApplicationDirectories()) {
    if (directory.empty()) {
      continue;
    }
    std::string prefix = FilePaths::resolvedStandardizedPath(directory);
    // The trailing slash keeps "/Apps" from matching "/Apps2/Foo.app".
    if (!prefix.ends_with('/')) {
      prefix += '/';
    }
    prefixes_.push_back(std::move(prefix));
  }
  // The standard folder counts even when the file manager does not report it.
  prefixes_.emplace_back("/Applications/");
}

// No disk access here; a linear scan of the prefixes, where duplicate prefixes are harmless.
bool ApplicationFolderPrefixes::contain(std::string_view resolvedPath) const {
  for (const auto& prefix : prefixes_) {
    if (resolvedPath.starts_with(prefix)) {
      return true;
    }
  }
  return false;
}

}  // namespace pellora
