/*
 * Finds application bundles by identifier. Each root is walked only to a limited depth, the
 * bundles found are sorted, and their information dictionaries are read in that order. The first
 * bundle whose CFBundleIdentifier matches, ignoring case, is returned.
 */
#include "platform/workspace/ApplicationFolderLookup.h"

#include <algorithm>
#include <system_error>

#include "core/base/UnicodeText.h"
#include "core/runtime/FilePaths.h"
#include "core/runtime/UserFolders.h"

namespace pellora {
namespace {

// Deep enough for folders such as /Applications/Utilities/Tool.app.
constexpr int kMaximumFolderDepth = 3;

// An error from `is_directory` counts as "not a directory", and the extension is compared in lower
// case, so "Tool.APP" counts as a bundle.
bool isApplicationBundle(const std::filesystem::directory_entry& entry) {
  std::error_code error;
  return entry.is_directory(error) &&
         UnicodeText::lowercased(FilePaths::pathExtension(entry.path())) == "app";
}

}  // namespace

std::vector<std::filesystem::path> ApplicationFolderLookup::defaultRoots() {
  return {"/Applications", UserFolders::home() / "Applications"};
}

std::optional<std::filesystem::path> ApplicationFolderLookup::urlForApplication(
    std::string_view bundleIdentifier) const {
  for (const auto& root : roots_) {
    for (const auto& bundle : bundlesUnder(root)) {
      const auto info = bundles_.infoDictionary(bundle);
      // A bundle with no readable dictionary or no identifier is skipped.
      const auto identifier = info ? info->text("CFBundleIdentifier") : std::nullopt;
      if (identifier && UnicodeText::equalsIgnoringCase(*identifier, bundleIdentifier)) {
        return bundle;
      }
    }
  }
  return std::nullopt;
}

std::vector<std::filesystem::path> ApplicationFolderLookup::bundlesUnder(
    const std::filesystem::path& root) const {
  std::vector<std::filesystem::path> bundles;
  std::error_code error;
  // If the root cannot be opened, `error` is set and the walk yields no bundles.
  std::filesystem::recursive_directory_iterator entries(
      root, std::filesystem::directory_options::skip_permission_denied, error);
  // An error while stepping ends the walk of this root, but keeps the bundles found so far.
  for (; !error && entries != std::filesystem::recursive_directory_iterator();
       entries.increment(error)) {
    if (isApplicationBundle(*entries)) {
      bundles.push_back(entries->path());
      // The search never descends into a bundle.
      entries.disable_recursion_pending();
    } else if (entries.depth() + 1 >= kMaximumFolderDepth) {
      entries.disable_recursion_pending();
    }
  }
  // Sorting makes the first path in sorted order win, whatever order the folder listing had.
  std::sort(bundles.begin(), bundles.end());
  return bundles;
}

}  // namespace pellora
