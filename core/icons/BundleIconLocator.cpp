/*
 * Finds a bundle's icon by reading the trimmed CFBundleIconFile name from its information
 * dictionary, refusing names that could leave the Resources folder, then probing candidate paths
 * in a fixed order. `iconFile` builds on `iconFileName`; nothing is cached, so each call reads the
 * dictionary and the disk again.
 */
#include "core/icons/BundleIconLocator.h"

#include <system_error>
#include <vector>

#include "core/base/UnicodeText.h"

namespace pellora {
namespace {

// Only a name that stays inside the folder it is joined to.
bool isPlainFileName(const std::string& name) {
  // The slash check and the "." and ".." checks catch the names that would climb or descend;
  // `filename() == path` also refuses anything the path type would split into more than one part.
  const std::filesystem::path path(name);
  return name.find('/') == std::string::npos && name != "." && name != ".." &&
         path.filename() == path;
}

bool isRegularFile(const std::filesystem::path& path) {
  // The error_code overload turns a missing file or an unreadable folder into false rather than an
  // exception.
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::optional<std::string> BundleIconLocator::iconFileName(
    const std::filesystem::path& bundle) const {
  const auto info = bundles_.infoDictionary(bundle);
  const auto name = info ? info->text("CFBundleIconFile") : std::nullopt;
  return name ? UnicodeText::trimmedNonEmpty(*name) : std::nullopt;
}

std::optional<std::filesystem::path> BundleIconLocator::iconFile(
    const std::filesystem::path& bundle) const {
  const auto name = iconFileName(bundle);
  if (!name || !isPlainFileName(*name)) {
    return std::nullopt;
  }
  const std::filesystem::path resources = bundle / "Contents" / "Resources";
  std::vector<std::filesystem::path> candidates;
  // For "AppIcon" the candidates are AppIcon.icns then AppIcon.png; for "AppIcon.icns" they are
  // AppIcon.icns, AppIcon.icns.icns and AppIcon.icns.png.
  if (std::filesystem::path(*name).has_extension()) {
    candidates.push_back(resources / *name);
  }
  candidates.push_back(resources / (*name + ".icns"));
  candidates.push_back(resources / (*name + ".png"));
  for (const auto& candidate : candidates) {
    if (isRegularFile(candidate)) {
      return candidate;
    }
  }
  return std::nullopt;
}

}  // namespace pellora
