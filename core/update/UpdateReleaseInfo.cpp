/*
 * Reads and writes the release manifest with nlohmann::json. `decode` hands each field to a reader
 * that both checks the JSON type and fills the field, and the first reader to refuse ends the
 * decode. `hasWellFormedDigest` and `expectedDigest` share `digestText` and `isDigest`, so they
 * agree on what counts as a digest. `toJSON` writes the fields in declaration order through
 * ordered_json, and `encoded` serializes that.
 */
#include "core/update/UpdateReleaseInfo.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/base/UnicodeText.h"

namespace pellora {
namespace {

using Json = nlohmann::json;

// A key's value, or nothing when the key is missing or null.
const Json* valueOf(const Json& object, const char* key) {
  const auto found = object.find(key);
  // Null is handled exactly like a missing key, so an optional field written as null decodes to
  // nothing.
  return found == object.end() || found->is_null() ? nullptr : &*found;
}

bool readText(const Json& object, const char* key, std::string& out) {
  const Json* value = valueOf(object, key);
  // A required key that is missing, null or not a string fails the whole decode.
  if (!value || !value->is_string()) {
    return false;
  }
  out = value->get<std::string>();
  return true;
}

bool readOptionalText(const Json& object, const char* key, std::optional<std::string>& out) {
  const Json* value = valueOf(object, key);
  // A present value of another type, such as a number, fails instead of being dropped.
  if (value && !value->is_string()) {
    return false;
  }
  out = value ? std::optional(value->get<std::string>()) : std::nullopt;
  return true;
}

// Whole numbers only; a number written with a fraction or exponent counts when it is whole.
bool readOptionalInteger(const Json& object, const char* key, std::optional<std::int64_t>& out) {
  const Json* value = valueOf(object, key);
  if (!value) {
    out.reset();
    return true;
  }
  // nlohmann reports unsigned numbers as integers too, so they are excluded here and range-checked
  // below.
  if (value->is_number_integer() && !value->is_number_unsigned()) {
    out = value->get<std::int64_t>();
    return true;
  }
  if (value->is_number_unsigned()) {
    const auto number = value->get<std::uint64_t>();
    // For example, 9223372036854775808 is one above int64's maximum and fails.
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return false;
    }
    out = static_cast<std::int64_t>(number);
    return true;
  }
  if (value->is_number_float()) {
    const double number = value->get<double>();
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    // 1e3 and 1000.0 give 1000, while 2.5 fails. 2^63 is exact as a double but one above int64's
    // maximum, hence `>=`, while -2^63 is the minimum and passes. Converting a double outside that
    // range would be undefined behavior.
    if (!std::isfinite(number) || std::trunc(number) != number || number >= kLimit ||
        number < -kLimit) {
      return false;
    }
    out = static_cast<std::int64_t>(number);
    return true;
  }
  return false;
}

// The digest text of a `sha256` value: trimmed, without a "sha256:" prefix in any letter case.
std::string digestText(const std::string& sha256) {
  // Trimming comes before the prefix check, so "  SHA256:<digits>  " loses both the spaces and the
  // prefix.
  std::string text = UnicodeText::trimmed(sha256);
  constexpr std::string_view kPrefix = "sha256:";
  if (text.size() >= kPrefix.size() &&
      UnicodeText::equalsIgnoringCase(std::string_view(text).substr(0, kPrefix.size()), kPrefix)) {
    text.erase(0, kPrefix.size());
  }
  return text;
}

bool isDigest(std::string_view text) {
  // The size counts bytes and only ASCII hexadecimal digits pass, so any multibyte character
  // fails.
  return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
         });
}

}  // namespace

bool UpdateReleaseInfo::hasWellFormedDigest() const {
  // An absent `sha256` counts as well formed; only text that is present but malformed fails.
  return !sha256 || isDigest(digestText(*sha256));
}

std::optional<std::string> UpdateReleaseInfo::expectedDigest() const {
  if (!sha256) {
    return std::nullopt;
  }
  std::string text = digestText(*sha256);
  return isDigest(text) ? std::optional(std::move(text)) : std::nullopt;
}

std::optional<UpdateReleaseInfo> UpdateReleaseInfo::decode(std::string_view json) {
  // With exceptions off, malformed text parses to a discarded value. That value is not an object,
  // so it gives nothing, as do arrays and scalars.
  const Json object = Json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (!object.is_object()) {
    return std::nullopt;
  }
  UpdateReleaseInfo info;
  // `version`, `tag` and `downloadURL` are required. `&&` stops at the first reader that fails,
  // leaving the rest unread.
  const bool complete =
      readText(object, "version", info.version) && readText(object, "tag", info.tag) &&
      readOptionalText(object, "publishedAt", info.publishedAt) &&
      readOptionalText(object, "notes", info.notes) &&
      readText(object, "downloadURL", info.downloadURL) &&
      readOptionalText(object, "sha256", info.sha256) &&
      readOptionalInteger(object, "sizeBytes", info.sizeBytes) &&
      readOptionalText(object, "minimumSystemVersion", info.minimumSystemVersion) &&
      readOptionalText(object, "signature", info.signature);
  if (!complete) {
    return std::nullopt;
  }
  return info;
}

nlohmann::ordered_json UpdateReleaseInfo::toJSON() const {
  nlohmann::ordered_json json;
  json["version"] = version;
  json["tag"] = tag;
  const auto putOptional = [&json](const char* key, const auto& value) {
    if (value) {
      json[key] = *value;
    }
  };
  putOptional("publishedAt", publishedAt);
  putOptional("notes", notes);
  json["downloadURL"] = downloadURL;
  putOptional("sha256", sha256);
  // `sizeBytes` is written as a JSON number; the other optional fields are written as strings.
  putOptional("sizeBytes", sizeBytes);
  putOptional("minimumSystemVersion", minimumSystemVersion);
  putOptional("signature", signature);
  return json;
}

std::string UpdateReleaseInfo::encoded() const {
  return toJSON().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace pellora
