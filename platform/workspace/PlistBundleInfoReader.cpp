/*
 * Reads a bundle's Info.plist, capped in size, and parses it into a dictionary.
 */
#include "platform/workspace/PlistBundleInfoReader.h"

#include "core/discovery/PropertyListReader.h"
#include "core/runtime/FileContents.h"

namespace pellora {

std::optional<BundleInfo> PlistBundleInfoReader::infoDictionary(
    const std::filesystem::path& bundle) const {
  // A missing file, an unreadable one or one over `maximumInfoBytes` gives no bytes.
  const auto bytes = FileContents::read(bundle / "Contents" / "Info.plist", maximumInfoBytes);
  if (!bytes) {
    return std::nullopt;
  }
  auto entries = PropertyListReader::dictionary(*bytes);
  // Bytes that parse but whose top level is not a dictionary also give nothing.
  if (!entries) {
    return std::nullopt;
  }
  return BundleInfo{std::move(*entries)};
}

}  // namespace pellora
