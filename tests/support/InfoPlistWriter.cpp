/*
 * Turns a PlistDictionary into a libplist dictionary, serialises it as XML or binary, and writes
 * the bytes as the bundle's Contents/Info.plist.
 */
#include "support/InfoPlistWriter.h"

#include <plist/plist.h>

#include <cstdlib>
#include <string>

#include "support/TemporaryDirectory.h"

namespace pellora::testing {
namespace {

// Integers go through plist_new_uint with the bits of the signed value. A value of none of the
// four kinds, the monostate, yields null.
plist_t node(const PlistValue& value) {
  if (const auto* integer = std::get_if<std::int64_t>(&value)) {
    return plist_new_uint(static_cast<uint64_t>(*integer));
  }
  if (const auto* real = std::get_if<double>(&value)) {
    return plist_new_real(*real);
  }
  if (const auto* boolean = std::get_if<bool>(&value)) {
    return plist_new_bool(*boolean ? 1 : 0);
  }
  if (const auto* text = std::get_if<std::string>(&value)) {
    return plist_new_string(text->c_str());
  }
  return nullptr;
}

}  // namespace

void writeInfoPlist(const std::filesystem::path& bundle, const PlistDictionary& entries,
                    PlistFormat format) {
  plist_t dictionary = plist_new_dict();
  for (const auto& [key, value] : entries) {
    // A null node is skipped. Once set, an item belongs to the dictionary, so freeing the
    // dictionary frees it too.
    if (plist_t item = node(value)) {
      plist_dict_set_item(dictionary, key.c_str(), item);
    }
  }
  char* bytes = nullptr;
  uint32_t length = 0;
  if (format == PlistFormat::xml) {
    plist_to_xml(dictionary, &bytes, &length);
  } else {
    plist_to_bin(dictionary, &bytes, &length);
  }
  // libplist allocates the output with malloc, hence the free after the bytes are copied into the
  // string.
  writeFile(bundle / "Contents" / "Info.plist", std::string(bytes, length));
  free(bytes);
  plist_free(dictionary);
}

}  // namespace pellora::testing
