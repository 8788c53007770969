#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/base/PlistValue.h"

namespace pellora {

// The top-level entries of an application bundle's information dictionary.
struct BundleInfo {
  PlistDictionary entries;

  // The value under `key`, or nothing when the key is missing.
  const PlistValue* value(std::string_view key) const;
  // The value under `key` when it is text (untrimmed, possibly empty).
  std::optional<std::string> text(std::string_view key) const;

  bool operator==(const BundleInfo&) const = default;
};

}  // namespace pellora
