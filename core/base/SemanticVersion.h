#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pellora {

// A release version: two or three non-negative numbers and an optional prerelease text. A
// prerelease comes before its release; prerelease texts order as people read them
// ("beta.2" before "beta.10").
struct SemanticVersion {
  std::int64_t major = 0;
  std::int64_t minor = 0;
  std::int64_t patch = 0;
  std::optional<std::string> prerelease;

  // Reads texts such as "1.4", "v1.4.0" or " 1.4.0-beta.2 "; nothing when the text is no version.
  static std::optional<SemanticVersion> parse(std::string_view text);

  // "1.4.0" or "1.4.0-beta.2".
  std::string description() const;

  bool operator==(const SemanticVersion& other) const = default;
  friend bool operator<(const SemanticVersion& a, const SemanticVersion& b);
  friend bool operator>(const SemanticVersion& a, const SemanticVersion& b) { return b < a; }
  friend bool operator<=(const SemanticVersion& a, const SemanticVersion& b) { return !(b < a); }
  friend bool operator>=(const SemanticVersion& a, const SemanticVersion& b) { return !(a < b); }
};

}  // namespace pellora
