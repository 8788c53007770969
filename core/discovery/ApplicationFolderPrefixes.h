#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/ports/ApplicationFolders.h"

namespace pellora {

// The application folders with their links resolved, as path prefixes. Resolving a folder reads
// the disk, so code that checks many bundles resolves the folders once and then compares each
// bundle's resolved path as text. Reads the disk only when constructed.
class ApplicationFolderPrefixes {
 public:
  explicit ApplicationFolderPrefixes(const ApplicationFolders& folders);

  // Whether `resolvedPath` (see `FilePaths::resolvedStandardizedPath`) lies inside one of the
  // folders or inside "/Applications".
  bool contain(std::string_view resolvedPath) const;

 private:
  std::vector<std::string> prefixes_;
};

}  // namespace pellora
