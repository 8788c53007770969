/*
 * Creates test application bundles on disk. writeAppBundle writes the information file under
 * "<name>.app" and returns that folder. installExecutable copies a program into its Contents/MacOS
 * folder.
 */
#include "support/AppBundleWriter.h"

namespace pellora::testing {

std::filesystem::path writeAppBundle(const std::filesystem::path& folder, const std::string& name,
                                     const PlistDictionary& info, PlistFormat format) {
  const auto bundle = folder / (name + ".app");
  writeInfoPlist(bundle, info, format);
  return bundle;
}

std::filesystem::path installExecutable(const std::filesystem::path& bundle,
                                        const std::string& executableName,
                                        const std::filesystem::path& source) {
  const auto target = bundle / "Contents" / "MacOS" / executableName;
  // The MacOS folder may not exist yet.
  std::filesystem::create_directories(target.parent_path());
  // Overwriting lets the same executable be installed twice without an error.
  std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
  return target;
}

}  // namespace pellora::testing
