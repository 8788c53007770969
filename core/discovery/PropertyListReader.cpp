#include "core/discovery/PropertyListReader.h"

#include <plist/plist.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "core/discovery/BinaryPropertyListScan.h"
#include "core/discovery/PropertyListShape.h"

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
      // plist_get_string_val aborts the process on a NUL inside the text, and what libplist
      // keeps after one differs between its readers: the text ends at the first NUL.
      uint64_t length = 0;
      const char* text = plist_get_string_ptr(node, &length);
      return text ? std::string(text, strnlen(text, length)) : std::string();
    }
    default:
      return std::monostate{};
  }
}

constexpr std::string_view kBinaryMagic = "bplist00";
constexpr std::string_view kIntegerOpen = "<integer>";
constexpr std::string_view kIntegerClose = "</integer>";
constexpr std::string_view kUnreadableValue = "<data></data>";

// An XML integer as written in property lists: optional sign, decimal digits, within 64 bits.
std::optional<std::int64_t> decimalInteger(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n";
  const auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) {
    return std::nullopt;
  }
  text = text.substr(first, text.find_last_not_of(kSpace) - first + 1);
  const std::size_t firstDigit = text.front() == '+' || text.front() == '-' ? 1 : 0;
  if (firstDigit == text.size() || text[firstDigit] < '0' || text[firstDigit] > '9') {
    return std::nullopt;
  }
  if (text.front() == '+') {
    text.remove_prefix(1);  // from_chars takes a minus sign only
  }
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  if (error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

// libplist reads XML integers with C's rules: "010" is 8, "0x10" is 16, and values beyond 64 bits
// wrap. Every integer element is rewritten before it sees them: a decimal one in its plain form,
// any other as a value of no readable type, which readers treat like any value of a wrong type.
std::string withDecimalIntegers(std::string_view xml) {
  std::string result;
  result.reserve(xml.size());
  std::size_t position = 0;
  while (position < xml.size()) {
    const auto tag = xml.find('<', position);
    if (tag == std::string_view::npos) {
      break;
    }
    const auto rest = xml.substr(tag);
    // Comments and character data are copied as they are, whatever they hold.
    const auto past = [&](std::string_view end) {
      const auto found = xml.find(end, tag);
      return found == std::string_view::npos ? xml.size() : found + end.size();
    };
    std::size_t skipTo = tag + 1;
    if (rest.starts_with("<!--")) {
      skipTo = past("-->");
    } else if (rest.starts_with("<![CDATA[")) {
      skipTo = past("]]>");
    } else if (rest.starts_with(kIntegerOpen)) {
      const auto contentStart = tag + kIntegerOpen.size();
      const auto close = xml.find(kIntegerClose, contentStart);
      if (close != std::string_view::npos) {
        const auto content = xml.substr(contentStart, close - contentStart);
        result.append(xml.substr(position, tag - position));
        const auto value = decimalInteger(content);
        result.append(value ? std::string(kIntegerOpen) + std::to_string(*value) +
                                  std::string(kIntegerClose)
                            : std::string(kUnreadableValue));
        position = close + kIntegerClose.size();
        continue;
      }
    }
    result.append(xml.substr(position, skipTo - position));
    position = skipTo;
  }
  if (position < xml.size()) {
    result.append(xml.substr(position));
  }
  return result;
}

// libplist aborts the process when asked for a dictionary key that holds a NUL, which its binary
// reader lets through. Its XML writer ends such a key at the NUL and its XML reader hands keys out
// safely, so a binary list that may hold one is read through its XML form. That costs several
// times the direct read, so lists the scan clears skip it.
PlistHandle throughXml(plist_t binary) {
  char* xml = nullptr;
  uint32_t length = 0;
  plist_to_xml(binary, &xml, &length);
  plist_t parsed = nullptr;
  if (xml) {
    plist_from_xml(xml, length, &parsed);
    plist_to_xml_free(xml);
  }
  return PlistHandle(parsed, &plist_free);
}

PlistDictionary toDictionary(plist_t dictionary) {
  PlistDictionary entries;
  entries.reserve(plist_dict_get_size(dictionary));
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
  if (bytes.empty() || bytes.size() > maximumBytes || !PropertyListShape::fitsWithin(bytes, {})) {
    return std::nullopt;
  }
  std::string rewritten;
  if (!bytes.starts_with(kBinaryMagic)) {
    rewritten = withDecimalIntegers(bytes);
    bytes = rewritten;
    if (bytes.size() > std::numeric_limits<uint32_t>::max()) {
      return std::nullopt;
    }
  }
  plist_t parsed = nullptr;
  plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &parsed);
  PlistHandle root(parsed, &plist_free);
  if (root && bytes.starts_with(kBinaryMagic) && BinaryPropertyListScan::textsMayHoldNul(bytes)) {
    root = throughXml(root.get());
  }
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
