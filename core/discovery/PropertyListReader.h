#pragma once

#include <optional>
#include <string_view>

#include "core/base/PlistValue.h"

namespace pellora {

// Decodes property lists, XML or binary, into the plain values the program reads. Never throws;
// safe from any thread.
class PropertyListReader {
 public:
  // The entries of the top-level dictionary of `bytes`, or of the dictionary stored under
  // `key` in it when a key is given. Nothing when the bytes are no property list, the top level
  // is no dictionary, or the key is missing or holds no dictionary.
  static std::optional<PlistDictionary> dictionary(std::string_view bytes,
                                                   std::optional<std::string_view> key = {});
};

}  // namespace pellora
