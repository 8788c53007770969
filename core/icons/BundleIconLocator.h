#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/ports/BundleInfoReader.h"

namespace pellora {

// Finds the icon file of an application bundle: the file that its information dictionary names
// under CFBundleIconFile, inside "Contents/Resources". Keeps no state of its own; safe from any
// thread as the reader is; never throws.
class BundleIconLocator {
 public:
  // `bundles` must outlive the locator.
  explicit BundleIconLocator(const BundleInfoReader& bundles) : bundles_(bundles) {}

  // The name as given when it has an extension, else with ".icns", then with ".png"; the first
  // that is a regular file wins. Nothing when the bundle names no icon, the name is not a plain
  // file name (it could leave the Resources folder), or no candidate exists.
  std::optional<std::filesystem::path> iconFile(const std::filesystem::path& bundle) const;

  // The trimmed CFBundleIconFile text of the bundle's information dictionary.
  std::optional<std::string> iconFileName(const std::filesystem::path& bundle) const;

 private:
  const BundleInfoReader& bundles_;
};

}  // namespace pellora
