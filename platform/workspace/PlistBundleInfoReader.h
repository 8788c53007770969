#pragma once

#include "core/ports/BundleInfoReader.h"

namespace pellora {

// Reads "Contents/Info.plist" of a bundle folder, XML or binary.
class PlistBundleInfoReader final : public BundleInfoReader {
 public:
  std::optional<BundleInfo> infoDictionary(const std::filesystem::path& bundle) const override;
};

}  // namespace pellora
