#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace pellora {

// Finds the icon file of an application bundle: the file that "Contents/Info.plist" names under
// CFBundleIconFile, inside "Contents/Resources". Stateless; safe from any thread; never throws.
class BundleIconLocator {
 public:
  // The name as given when it has an extension, else with ".icns", then with ".png"; the first
  // that is a regular file wins. Nothing when the bundle names no icon, the name is not a plain
  // file name (it could leave the Resources folder), or no candidate exists.
  static std::optional<std::filesystem::path> iconFile(const std::filesystem::path& bundle);

  // The trimmed CFBundleIconFile text of the bundle's Info.plist (XML or binary).
  static std::optional<std::string> iconFileName(const std::filesystem::path& bundle);
};

}  // namespace pellora
