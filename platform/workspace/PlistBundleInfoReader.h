#pragma once

#include <cstddef>

#include "core/ports/BundleInfoReader.h"

namespace pellora {

// Reads "Contents/Info.plist" of a bundle folder, XML or binary. A larger file, or one that
// `PropertyListReader` refuses (too deeply nested, damaged), gives no dictionary.
class PlistBundleInfoReader final : public BundleInfoReader {
 public:
  // The richest information files are a few hundred kilobytes.
  static constexpr std::size_t maximumInfoBytes = 4 * 1024 * 1024;

  std::optional<BundleInfo> infoDictionary(const std::filesystem::path& bundle) const override;
};

}  // namespace pellora
