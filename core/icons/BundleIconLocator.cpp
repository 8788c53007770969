#include "core/icons/BundleIconLocator.h"

#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <system_error>
#include <vector>

#include "core/runtime/FileContents.h"
#include "core/text/UnicodeText.h"

namespace pellora {
namespace {

using PlistHandle = std::unique_ptr<void, decltype(&plist_free)>;

std::optional<std::string> stringValue(plist_t node) {
  if (!node || plist_get_node_type(node) != PLIST_STRING) {
    return std::nullopt;
  }
  char* text = nullptr;
  plist_get_string_val(node, &text);
  std::optional<std::string> result;
  if (text) {
    result = text;
  }
  free(text);
  return result;
}

// Only a name that stays inside the folder it is joined to.
bool isPlainFileName(const std::string& name) {
  const std::filesystem::path path(name);
  return name.find('/') == std::string::npos && name != "." && name != ".." &&
         path.filename() == path;
}

bool isRegularFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::optional<std::string> BundleIconLocator::iconFileName(const std::filesystem::path& bundle) {
  const auto bytes = FileContents::read(bundle / "Contents" / "Info.plist");
  if (!bytes || bytes->empty() || bytes->size() > std::numeric_limits<std::uint32_t>::max()) {
    return std::nullopt;
  }
  plist_t root = nullptr;
  plist_from_memory(bytes->data(), static_cast<std::uint32_t>(bytes->size()), &root);
  const PlistHandle owner(root, &plist_free);
  if (!root || plist_get_node_type(root) != PLIST_DICT) {
    return std::nullopt;
  }
  const auto name = stringValue(plist_dict_get_item(root, "CFBundleIconFile"));
  return name ? UnicodeText::trimmedNonEmpty(*name) : std::nullopt;
}

std::optional<std::filesystem::path> BundleIconLocator::iconFile(
    const std::filesystem::path& bundle) {
  const auto name = iconFileName(bundle);
  if (!name || !isPlainFileName(*name)) {
    return std::nullopt;
  }
  const std::filesystem::path resources = bundle / "Contents" / "Resources";
  std::vector<std::filesystem::path> candidates;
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
