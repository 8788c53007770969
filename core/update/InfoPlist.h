#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pellora {

// Reads an application bundle's "Contents/Info.plist" (XML or binary property list).
class InfoPlist {
 public:
  // The text under `key` of the top-level dictionary; nothing when the bytes are no property
  // list, the top level is no dictionary, or the value is missing or no text.
  static std::optional<std::string> text(std::string_view plist, const char* key);
};

}  // namespace pellora
