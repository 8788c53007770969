#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "core/base/PlistValue.h"

namespace pellora {

// Decodes property lists, XML or binary, into the plain values the program reads. Lists larger
// than `maximumBytes`, or beyond the nesting and size `PropertyListShape` allows, are refused
// like damaged ones. Never throws; safe from any thread.
class PropertyListReader {
 public:
  // Room for the seal of the largest bundle an update may unpack; other files stay far below.
  static constexpr std::size_t maximumBytes = 16 * 1024 * 1024;

  // The entries of the top-level dictionary of `bytes`, or of the dictionary stored under
  // `key` in it when a key is given. Nothing when the bytes are no property list, the top level
  // is no dictionary, or the key is missing or holds no dictionary.
  static std::optional<PlistDictionary> dictionary(std::string_view bytes,
                                                   std::optional<std::string_view> key = {});
};

}  // namespace pellora
