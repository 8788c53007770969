#include "support/AppBundleWriter.h"

#include <plist/plist.h>

#include <cstdlib>

#include "support/TemporaryDirectory.h"

namespace pellora::testing {
namespace {

plist_t toNode(const PlistValue& value) {
  if (const auto* integer = std::get_if<std::int64_t>(&value)) {
    return plist_new_uint(static_cast<uint64_t>(*integer));
  }
  if (const auto* real = std::get_if<double>(&value)) {
    return plist_new_real(*real);
  }
  if (const auto* boolean = std::get_if<bool>(&value)) {
    return plist_new_bool(*boolean);
  }
  if (const auto* text = std::get_if<std::string>(&value)) {
    return plist_new_string(text->c_str());
  }
  return plist_new_array();
}

}  // namespace

std::filesystem::path writeAppBundle(const std::filesystem::path& folder, const std::string& name,
                                     const PlistDictionary& info, PlistFormat format) {
  plist_t root = plist_new_dict();
  for (const auto& [key, value] : info) {
    plist_dict_set_item(root, key.c_str(), toNode(value));
  }
  char* data = nullptr;
  uint32_t length = 0;
  if (format == PlistFormat::binary) {
    plist_to_bin(root, &data, &length);
  } else {
    plist_to_xml(root, &data, &length);
  }
  const auto bundle = folder / (name + ".app");
  writeFile(bundle / "Contents" / "Info.plist", std::string(data, length));
  free(data);
  plist_free(root);
  return bundle;
}

std::filesystem::path installExecutable(const std::filesystem::path& bundle,
                                        const std::string& executableName,
                                        const std::filesystem::path& source) {
  const auto target = bundle / "Contents" / "MacOS" / executableName;
  std::filesystem::create_directories(target.parent_path());
  std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
  return target;
}

}  // namespace pellora::testing
