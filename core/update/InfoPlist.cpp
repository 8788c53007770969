/*
 * Reads one text value from a property list's top-level dictionary with libplist.
 */
#include "core/update/InfoPlist.h"

#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

namespace pellora {

std::optional<std::string> InfoPlist::text(std::string_view plist, const char* key) {
  // libplist takes the length as a 32-bit count, so longer input is refused rather than truncated.
  if (plist.empty() || plist.size() > std::numeric_limits<uint32_t>::max()) {
    return std::nullopt;
  }
  plist_t parsed = nullptr;
  plist_from_memory(plist.data(), static_cast<uint32_t>(plist.size()), &parsed);
  // `unique_ptr` frees the parsed tree on every return below, including the failing ones.
  const std::unique_ptr<void, decltype(&plist_free)> root(parsed, &plist_free);
  if (!root || plist_get_node_type(root.get()) != PLIST_DICT) {
    return std::nullopt;
  }
  plist_t value = plist_dict_get_item(root.get(), key);
  if (!value || plist_get_node_type(value) != PLIST_STRING) {
    return std::nullopt;
  }
  char* characters = nullptr;
  // libplist hands back an allocated copy, which is copied into the result and then released with
  // `free`.
  plist_get_string_val(value, &characters);
  std::optional<std::string> result =
      characters ? std::optional<std::string>(characters) : std::nullopt;
  std::free(characters);
  return result;
}

}  // namespace pellora
