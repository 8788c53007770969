#include "core/discovery/PropertyListReader.h"

#include <plist/plist.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

namespace pellora {
namespace {

using PlistHandle = std::unique_ptr<void, decltype(&plist_free)>;

PlistValue toValue(plist_t node) {
  switch (plist_get_node_type(node)) {
    case PLIST_UINT: {
      uint64_t value = 0;
      plist_get_uint_val(node, &value);
      return static_cast<std::int64_t>(value);  // signed values are stored in two's complement
    }
    case PLIST_REAL: {
      double value = 0;
      plist_get_real_val(node, &value);
      return value;
    }
    case PLIST_BOOLEAN: {
      uint8_t value = 0;
      plist_get_bool_val(node, &value);
      return value != 0;
    }
    case PLIST_STRING: {
      char* text = nullptr;
      plist_get_string_val(node, &text);
      std::string result = text ? text : "";
      free(text);
      return result;
    }
    default:
      return std::monostate{};
  }
}

PlistDictionary toDictionary(plist_t dictionary) {
  PlistDictionary entries;
  plist_dict_iter iterator = nullptr;
  plist_dict_new_iter(dictionary, &iterator);
  for (;;) {
    char* key = nullptr;
    plist_t value = nullptr;
    plist_dict_next_item(dictionary, iterator, &key, &value);
    if (!value) {
      free(key);
      break;
    }
    entries.emplace_back(key ? key : "", toValue(value));
    free(key);
  }
  free(iterator);
  return entries;
}

}  // namespace

std::optional<PlistDictionary> PropertyListReader::dictionary(std::string_view bytes,
                                                              std::optional<std::string_view> key) {
  if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max()) {
    return std::nullopt;
  }
  plist_t parsed = nullptr;
  plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &parsed);
  const PlistHandle root(parsed, &plist_free);
  if (!root || plist_get_node_type(root.get()) != PLIST_DICT) {
    return std::nullopt;
  }
  plist_t node = root.get();
  if (key) {
    node = plist_dict_get_item(node, std::string(*key).c_str());
    if (!node || plist_get_node_type(node) != PLIST_DICT) {
      return std::nullopt;
    }
  }
  return toDictionary(node);
}

}  // namespace pellora
