#pragma once

#include <filesystem>
#include <optional>

#include "core/base/BundleInfo.h"

namespace pellora {

// Reads an application bundle's information dictionary ("Contents/Info.plist").
//
// Threading: any thread, concurrently; keeps no state between calls. Never throws.
class BundleInfoReader {
 public:
  virtual ~BundleInfoReader() = default;

  // The dictionary of the bundle at `bundle`; nothing when the bundle cannot be opened or its
  // information file is missing, unreadable or not a dictionary.
  virtual std::optional<BundleInfo> infoDictionary(const std::filesystem::path& bundle) const = 0;
};

}  // namespace pellora
