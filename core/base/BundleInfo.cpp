/*
 * Looks up top-level entries by key with a linear scan in file order, so a duplicated key yields
 * its first entry; `text` builds on `value` and answers only for the text alternative.
 */
#include "core/base/BundleInfo.h"

namespace pellora {

const PlistValue* BundleInfo::value(std::string_view key) const {
  for (const auto& [candidate, entry] : entries) {
    if (candidate == key) {
      return &entry;
    }
  }
  return nullptr;
}

std::optional<std::string> BundleInfo::text(std::string_view key) const {
  if (const PlistValue* entry = value(key)) {
    if (const auto* text = std::get_if<std::string>(entry)) {
      return *text;
    }
  }
  return std::nullopt;
}

}  // namespace pellora
