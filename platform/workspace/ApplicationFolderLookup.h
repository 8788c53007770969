#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "core/ports/BundleInfoReader.h"

namespace pellora {

// Finds installed applications by bundle identifier in application folders, searched in order:
// a bundle in an earlier folder is preferred; within one folder the first path in sorted order
// wins. Folders inside a bundle are not searched. Unreadable folders and bundles are skipped.
class ApplicationFolderLookup {
 public:
  // "/Applications" and the user's "Applications" folder.
  static std::vector<std::filesystem::path> defaultRoots();

  ApplicationFolderLookup(std::vector<std::filesystem::path> roots, const BundleInfoReader& bundles)
      : roots_(std::move(roots)), bundles_(bundles) {}

  std::optional<std::filesystem::path> urlForApplication(std::string_view bundleIdentifier) const;

 private:
  std::vector<std::filesystem::path> bundlesUnder(const std::filesystem::path& root) const;

  const std::vector<std::filesystem::path> roots_;
  const BundleInfoReader& bundles_;
};

}  // namespace pellora
