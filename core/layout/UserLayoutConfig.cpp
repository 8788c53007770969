/*
 * Converts the layout configuration to and from JSON text with nlohmann::json. decode rejects text
 * nested deeper than kMaximumDepth, then parses it without exceptions and passes the value to
 * fromJSON. fromJSON runs decodeObject and turns a thrown DecodingFailure or library exception
 * into an empty result plus a reason. Most keys are strict, and a wrong type rejects the whole
 * file; language, autoCheckUpdates and updateFeedURL instead fall back to defaults. Encoding goes
 * through toJSON and replaces invalid UTF-8 rather than throwing.
 */
#include "core/layout/UserLayoutConfig.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "core/base/UnicodeText.h"
#include "pellora/BuildConfig.h"

namespace pellora {
namespace {

using nlohmann::json;

// Thrown and caught inside decoding only; callers see a missing value.
struct DecodingFailure {
  std::string reason;
};

// Unwinds out of decodeObject up to fromJSON, the only place that catches DecodingFailure.
[[noreturn]] void fail(std::string reason) {
  throw DecodingFailure{std::move(reason)};
}

std::string inQuotes(std::string_view key) {
  // Wraps the key in double quotes for messages, so placements reads "placements".
  std::string result(1, '"');
  result.append(key).push_back('"');
  return result;
}

// A missing key and a JSON null both count as missing.
const json* member(const json& object, const char* key) {
  const auto found = object.find(key);
  // Treating null as missing lets {"placements": null} decode like a file without that key.
  if (found == object.end() || found->is_null()) {
    return nullptr;
  }
  return &*found;
}

// JSON numbers that hold a whole value a signed 64-bit integer can represent; 3.0 and 1e2 count.
std::optional<std::int64_t> wholeNumber(const json& value) {
  if (value.is_number_unsigned()) {
    const auto unsignedValue = value.get<std::uint64_t>();
    // Unsigned values above 2^63 − 1 do not fit, so 9223372036854775808 is rejected.
    if (unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return std::nullopt;
    }
    return static_cast<std::int64_t>(unsignedValue);
  }
  if (value.is_number_integer()) {
    return value.get<std::int64_t>();
  }
  if (value.is_number_float()) {
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    const double number = value.get<double>();
    // Floats must be whole and within [−2^63, 2^63): 3.0 gives 3, while 2.5 and 1e19 give nothing.
    // 2^63 itself is excluded because a double holds it exactly but int64 does not.
    if (std::trunc(number) == number && number >= -kLimit && number < kLimit) {
      return static_cast<std::int64_t>(number);
    }
  }
  return std::nullopt;
}

std::optional<std::string> text(const json& value) {
  if (!value.is_string()) {
    return std::nullopt;
  }
  return value.get<std::string>();
}

// Enumerations are stored as their raw values.
template <class Enum>
std::optional<Enum> enumCase(const json& value) {
  const auto raw = text(value);
  // A string that names no case gives no value, just like a value that is not a string.
  return raw ? fromRawValue<Enum>(*raw) : std::nullopt;
}

template <class Value, class Convert>
std::map<std::string, Value> strictMap(const json& object, const char* key, Convert convert) {
  std::map<std::string, Value> result;
  // A missing or null map decodes as an empty map.
  const json* value = member(object, key);
  if (!value) {
    return result;
  }
  if (!value->is_object()) {
    fail(inQuotes(key) + " is not an object");
  }
  // One bad entry rejects the file: {"sortOrders": {"a": 1.5}} fails with "sortOrders" holds an
  // invalid value for "a".
  for (const auto& [bundle, entry] : value->items()) {
    std::optional<Value> converted = convert(entry);
    if (!converted) {
      fail(inQuotes(key) + " holds an invalid value for " + inQuotes(bundle));
    }
    result.emplace(bundle, std::move(*converted));
  }
  return result;
}

bool strictBool(const json& object, const char* key, bool fallback) {
  const json* value = member(object, key);
  if (!value) {
    return fallback;
  }
  if (!value->is_boolean()) {
    fail(inQuotes(key) + " is not true or false");
  }
  return value->get<bool>();
}

std::optional<std::string> strictText(const json& object, const char* key) {
  const json* value = member(object, key);
  if (!value) {
    return std::nullopt;
  }
  auto result = text(*value);
  if (!result) {
    fail(inQuotes(key) + " is not a string");
  }
  return result;
}

PanelDensityMode strictDensity(const json& object) {
  const json* value = member(object, "densityMode");
  if (!value) {
    // An absent density gives miniIcons; a present but unknown one rejects the file.
    return PanelDensityMode::miniIcons;
  }
  const auto density = enumCase<PanelDensityMode>(*value);
  if (!density) {
    fail("\"densityMode\" is not miniIcons, compact or standard");
  }
  return *density;
}

AppLanguage tolerantLanguage(const json& object) {
  const json* value = member(object, "language");
  // An unrecognized or non-string language gives system instead of rejecting the file.
  return value ? enumCase<AppLanguage>(*value).value_or(AppLanguage::system) : AppLanguage::system;
}

bool tolerantBool(const json& object, const char* key, bool fallback) {
  const json* value = member(object, key);
  // A value of the wrong type is ignored and the fallback is used.
  return value && value->is_boolean() ? value->get<bool>() : fallback;
}

// Stored feed URLs naming the earlier product's update host would fetch from a server that no
// longer answers, so they give way to the default.
std::string tolerantFeedURL(const json& object) {
  const json* value = member(object, "updateFeedURL");
  const auto raw = value ? text(*value) : std::nullopt;
  const auto trimmed = raw ? UnicodeText::trimmedNonEmpty(*raw) : std::nullopt;
  const std::string_view retiredHost = build::kRetiredUpdateHost;
  // An empty retired host turns the check off, since every string contains the empty string. A
  // blank or non-string URL also gives the default.
  if (!trimmed || (!retiredHost.empty() && trimmed->find(retiredHost) != std::string::npos)) {
    return UserLayoutConfig::defaultUpdateFeedURL();
  }
  return *trimmed;
}

UserLayoutConfig decodeObject(const json& object) {
  if (!object.is_object()) {
    fail("the top-level value is not an object");
  }
  UserLayoutConfig config;
  // Members are decoded in this order, so the first strict member that fails supplies the reason.
  config.placements = strictMap<ItemPlacement>(object, "placements", enumCase<ItemPlacement>);
  config.sortOrders = strictMap<std::int64_t>(object, "sortOrders", wholeNumber);
  config.customTitles = strictMap<std::string>(object, "customTitles", text);
  config.isTopBarHidingEnabled = strictBool(object, "isTopBarHidingEnabled", false);
  config.showInactiveApps = strictBool(object, "showInactiveApps", false);
  // The type is strict, but the value passes through migration, so an absent, blank or retired
  // name becomes the first available icon.
  config.statusIconName =
      UserLayoutConfig::migratedStatusIconName(strictText(object, "statusIconName"));
  config.hotKeyEnabled = strictBool(object, "hotKeyEnabled", true);
  config.densityMode = strictDensity(object);
  config.language = tolerantLanguage(object);
  config.autoCheckUpdates = tolerantBool(object, "autoCheckUpdates", true);
  config.updateFeedURL = tolerantFeedURL(object);
  return config;
}

template <class Map, class Convert>
json objectOf(const Map& map, Convert convert) {
  // Starts from an empty object so that an empty map is written as {} rather than null.
  json object = json::object();
  for (const auto& [key, value] : map) {
    object[key] = convert(value);
  }
  return object;
}

// A layout nests two levels (the object, and the maps in it); the parser would build any depth,
// and deep nesting costs far more memory than the bytes it takes.
constexpr std::size_t kMaximumDepth = 16;

// Whether arrays and objects nest deeper than `limit`, brackets inside strings not counted.
bool nestsDeeperThan(std::string_view bytes, std::size_t limit) {
  std::size_t depth = 0;
  bool inString = false;
  for (std::size_t index = 0; index < bytes.size(); ++index) {
    const char c = bytes[index];
    if (inString) {
      if (c == '\\') {
        ++index;  // the escaped character, a quote included
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // The seventeenth unclosed bracket returns true at once, before the parser ever sees the
      // text.
      if (++depth > limit) {
        return true;
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

}  // namespace

std::string UserLayoutConfig::defaultUpdateFeedURL() {
  return build::kDefaultUpdateFeedURL;
}

UserLayoutConfig UserLayoutConfig::make(UserLayoutConfig values) {
  // Applies to hand-built values the same icon migration and feed-URL default that decoding
  // applies.
  values.statusIconName = migratedStatusIconName(values.statusIconName);
  values.updateFeedURL =
      UnicodeText::trimmedNonEmpty(values.updateFeedURL).value_or(defaultUpdateFeedURL());
  return values;
}

std::string UserLayoutConfig::migratedStatusIconName(const std::optional<std::string>& name) {
  static constexpr std::array<std::string_view, 3> kRetiredNames{
      "switch.2", "slider.horizontal.2.square", "circle.grid.2x2.fill"};
  const auto trimmed = UnicodeText::trimmedNonEmpty(name);
  if (!trimmed ||
      std::find(kRetiredNames.begin(), kRetiredNames.end(), *trimmed) != kRetiredNames.end()) {
    // Relies on availableStatusIcons having at least one entry.
    return std::string(availableStatusIcons.front());
  }
  return *trimmed;
}

std::optional<UserLayoutConfig> UserLayoutConfig::fromJSON(const json& value,
                                                           std::string* failure) {
  try {
    return decodeObject(value);
  } catch (const DecodingFailure& error) {
    if (failure) {
      *failure = error.reason;
    }
  } catch (const std::exception& error) {
    if (failure) {
      *failure = error.what();
    }
  }
  return std::nullopt;
}

std::optional<UserLayoutConfig> UserLayoutConfig::decode(std::string_view bytes,
                                                         std::string* failure) {
  // Checked on the raw bytes, so deeply nested text is never handed to the parser.
  if (nestsDeeperThan(bytes, kMaximumDepth)) {
    if (failure) {
      *failure = "the file nests deeper than " + std::to_string(kMaximumDepth) + " levels";
    }
    return std::nullopt;
  }
  json value;
  try {
    // With allow_exceptions false, malformed text gives a discarded value; the catch sends any
    // exception that still escapes to the same path.
    value = json::parse(bytes, nullptr, /*allow_exceptions=*/false);
  } catch (const std::exception&) {
    value = json::value_t::discarded;
  }
  if (value.is_discarded()) {
    if (failure) {
      *failure = "the file is not valid JSON";
    }
    return std::nullopt;
  }
  return fromJSON(value, failure);
}

json UserLayoutConfig::toJSON() const {
  // Every member is written, so a saved file always holds each key that decodeObject reads.
  return json{
      {"placements",
       objectOf(placements, [](ItemPlacement value) { return std::string(rawValue(value)); })},
      {"sortOrders", objectOf(sortOrders, [](std::int64_t value) { return value; })},
      {"customTitles", objectOf(customTitles, [](const std::string& value) { return value; })},
      {"isTopBarHidingEnabled", isTopBarHidingEnabled},
      {"showInactiveApps", showInactiveApps},
      {"statusIconName", statusIconName},
      {"hotKeyEnabled", hotKeyEnabled},
      {"densityMode", std::string(rawValue(densityMode))},
      {"language", std::string(rawValue(language))},
      {"autoCheckUpdates", autoCheckUpdates},
      {"updateFeedURL", updateFeedURL},
  };
}

std::string UserLayoutConfig::encoded() const {
  // Texts from users are not checked for UTF-8 on the way in; encoding replaces bad sequences
  // rather than throwing.
  return toJSON().dump(2, ' ', false, json::error_handler_t::replace);
}

}  // namespace pellora
