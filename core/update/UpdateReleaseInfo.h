#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace pellora {

// The newest release as the update endpoint describes it. The JSON keys are the field names.
// `signature` is the publisher's signature of the release (see `UpdateSignature`), in base64;
// manifests from before it existed are still read, and their releases refused at installation.
struct UpdateReleaseInfo {
  std::string version;
  std::string tag;
  std::optional<std::string> publishedAt;
  std::optional<std::string> notes;
  std::string downloadURL;
  std::optional<std::string> sha256;
  std::optional<std::int64_t> sizeBytes;
  std::optional<std::string> minimumSystemVersion;
  std::optional<std::string> signature;

  // The record held by one JSON object: the required keys must be there with the right type, an
  // optional key may be missing or null, other keys are ignored. Nothing for any other input.
  static std::optional<UpdateReleaseInfo> decode(std::string_view json);

  // Whether `sha256`, when present, names a digest: after trimming and without a "sha256:"
  // prefix (any letter case), exactly 64 hexadecimal digits. Blank or partial text does not.
  bool hasWellFormedDigest() const;
  // That digest as written, in either letter case; nothing when `sha256` is absent or not well
  // formed.
  std::optional<std::string> expectedDigest() const;

  // The required keys always, an optional key only when it has a value, in field order.
  nlohmann::ordered_json toJSON() const;
  // toJSON() as compact text; texts that are not UTF-8 are written with U+FFFD.
  std::string encoded() const;

  bool operator==(const UpdateReleaseInfo& other) const = default;
};

}  // namespace pellora
