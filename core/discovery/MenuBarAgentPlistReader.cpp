/*
 * Turns the menu bar agent's preference file into discovered entries. The file is read up to 4 MiB
 * and its "TrailingItemPreferredPositions" dictionary is taken; parse keeps only keys that begin
 * with "status:". Each key splits into an identifier and an optional hint, and its value becomes a
 * position. Keys of one identifier merge into one entry with the smallest position and the first
 * hint that survives sanitizing. Entries come out marked as system or not, sorted by position and
 * then by identifier.
 */
#include "core/discovery/MenuBarAgentPlistReader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <utility>

#include "core/base/UnicodeText.h"
#include "core/discovery/PropertyListReader.h"
#include "core/runtime/FileContents.h"
#include "core/runtime/UserFolders.h"

namespace pellora {
namespace {

constexpr std::string_view kStatusPrefix = "status:";
constexpr std::string_view kSystemPrefix = "com.apple.";
constexpr std::int64_t kUnknownPosition = 9999;

// Reals are truncated toward zero; those no integer can hold are clamped, and NaN is no number.
std::int64_t position(const PlistValue& value) {
  // Integers pass through, booleans give 1 or 0, and any other type gives 9999. Examples: 12.9
  // gives 12 and -3.7 gives -3.
  if (const auto* integer = std::get_if<std::int64_t>(&value)) {
    return *integer;
  }
  if (const auto* boolean = std::get_if<bool>(&value)) {
    return *boolean ? 1 : 0;
  }
  if (const auto* real = std::get_if<double>(&value)) {
    if (std::isnan(*real)) {
      return kUnknownPosition;
    }
    // As a double this literal rounds to 2^63, the first value past the int64 range. Converting a
    // double outside that range is undefined, which the clamps prevent.
    constexpr double kLimit = 9223372036854775807.0;
    if (*real >= kLimit) {
      return std::numeric_limits<std::int64_t>::max();
    }
    if (*real <= -kLimit) {
      return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(std::trunc(*real));
  }
  return kUnknownPosition;
}

// The first two "::"-separated components of `text` (the second absent without a separator):
// views into `text`, which must outlive them.
std::pair<std::string_view, std::optional<std::string_view>> leadingComponents(
    std::string_view text) {
  // Example: "com.example.Foo::Weather::x" gives ("com.example.Foo", "Weather"). "a::" gives ("a",
  // ""), an empty hint that sanitizeHint later rejects.
  constexpr std::string_view kSeparator = "::";
  const auto first = text.find(kSeparator);
  if (first == std::string_view::npos) {
    return {text, std::nullopt};
  }
  const std::string_view rest = text.substr(first + kSeparator.size());
  return {text.substr(0, first), rest.substr(0, rest.find(kSeparator))};
}

// True for an optionally signed run of decimal digits that fits in 64 bits: "+12" and "-7" pass,
// while "12a", "-" and a twenty-digit number do not.
bool isWholeInt64(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    digits.remove_prefix(1);
  }
  if (digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  // strtoll sets errno only on failure, so it is cleared first; after the digit check, ERANGE is
  // the only failure left.
  errno = 0;
  const std::string whole(text);
  char* end = nullptr;
  std::strtoll(whole.c_str(), &end, 10);
  return errno != ERANGE;
}

}  // namespace

const std::filesystem::path& MenuBarAgentPlistReader::defaultPlistURL() {
  static const std::filesystem::path url =
      UserFolders::home() / "Library/Preferences/com.apple.MenuBarAgent.plist";
  return url;
}

const std::set<std::string>& MenuBarAgentPlistReader::knownSystemOwners() {
  static const std::set<std::string> owners = {
      "com.apple.MenuBarAgent",       "com.apple.controlcenter", "com.apple.systemuiserver",
      "com.apple.TextInputMenuAgent", "com.apple.campo",         "com.apple.Siri",
      "com.apple.Spotlight"};
  return owners;
}

bool MenuBarAgentPlistReader::isSystemBundle(std::string_view bundleIdentifier) {
  if (bundleIdentifier.starts_with(kSystemPrefix)) {
    return true;
  }
  const auto& owners = knownSystemOwners();
  return std::any_of(owners.begin(), owners.end(), [bundleIdentifier](const std::string& owner) {
    return owner == bundleIdentifier;
  });
}

std::vector<DiscoveredPlistEntry> MenuBarAgentPlistReader::read(const std::filesystem::path& file) {
  // A few hundred keys of positions take some kilobytes; a file far beyond is no such table.
  constexpr std::size_t kMaximumPreferencesBytes = 4 * 1024 * 1024;
  const auto bytes = FileContents::read(file, kMaximumPreferencesBytes);
  if (!bytes) {
    return {};
  }
  const auto positions = PropertyListReader::dictionary(*bytes, "TrailingItemPreferredPositions");
  if (!positions) {
    return {};
  }
  return parse(*positions);
}

// Keys are gathered in a list and merged after sorting: a tree of identifiers would allocate a
// node for each of a few hundred keys on every read.
std::vector<DiscoveredPlistEntry> MenuBarAgentPlistReader::parse(
    const PlistDictionary& trailingPositions) {
  // Keys without the "status:" prefix are ignored, as are keys whose identifier is blank after
  // trimming.
  std::vector<DiscoveredPlistEntry> keys;
  keys.reserve(trailingPositions.size());
  for (const auto& [key, value] : trailingPositions) {
    if (!key.starts_with(kStatusPrefix)) {
      continue;
    }
    const auto [identifier, hint] =
        leadingComponents(std::string_view(key).substr(kStatusPrefix.size()));
    std::string trimmed = UnicodeText::trimmed(identifier);
    if (trimmed.empty()) {
      continue;
    }
    keys.push_back({std::move(trimmed), position(value),
                    hint ? sanitizeHint(std::string(*hint)) : std::nullopt, false});
  }
  // Keys of one identifier keep their order: the first hint any of them carries is kept. The
  // sort moves indices; moving the entries themselves costs more than the comparisons.
  std::vector<std::uint32_t> order(keys.size());
  std::iota(order.begin(), order.end(), std::uint32_t{0});
  // The index tie-break keeps the dictionary order among keys of one identifier, which std::sort
  // alone would not guarantee.
  std::sort(order.begin(), order.end(), [&keys](std::uint32_t a, std::uint32_t b) {
    const int compared = keys[a].bundleIdentifier.compare(keys[b].bundleIdentifier);
    return compared != 0 ? compared < 0 : a < b;
  });
  std::vector<DiscoveredPlistEntry> entries;
  entries.reserve(keys.size());
  for (const std::uint32_t index : order) {
    DiscoveredPlistEntry& key = keys[index];
    // The sorted order puts keys of one identifier side by side, so comparing with the last entry
    // is enough. Example: positions 7 and 3, with no hint and then "Weather", merge to position 3
    // with hint "Weather".
    if (!entries.empty() && entries.back().bundleIdentifier == key.bundleIdentifier) {
      DiscoveredPlistEntry& merged = entries.back();
      merged.trailingPosition = std::min(merged.trailingPosition, key.trailingPosition);
      if (!merged.itemHint) {
        merged.itemHint = std::move(key.itemHint);
      }
      continue;
    }
    // The system mark is set once per identifier, after merging.
    key.isSystemItem = isSystemBundle(key.bundleIdentifier);
    entries.push_back(std::move(key));
  }
  // Identifiers are unique after merging, so this order is total and does not depend on the sort's
  // stability.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    if (a.trailingPosition != b.trailingPosition) {
      return a.trailingPosition < b.trailingPosition;
    }
    return a.bundleIdentifier < b.bundleIdentifier;
  });
  return entries;
}

// Trims the hint, then rejects it when it is empty or begins with one of the fixed prefixes or the
// system prefix. It is also rejected if it contains ".StatusItem", contains "logo" in any case, or
// is a whole 64-bit integer. Examples: " Weather " gives "Weather"; "42" and "AppLogo" give
// nothing.
std::optional<std::string> MenuBarAgentPlistReader::sanitizeHint(
    const std::optional<std::string>& hint) {
  if (!hint) {
    return std::nullopt;
  }
  std::string text = UnicodeText::trimmed(*hint);
  const bool rejected =
      text.empty() || text.starts_with("Item-") || text.starts_with("VavivIdi") ||
      text.starts_with(kSystemPrefix) || text.find(".StatusItem") != std::string::npos ||
      UnicodeText::uppercased(text).find("LOGO") != std::string::npos || isWholeInt64(text);
  if (rejected) {
    return std::nullopt;
  }
  return text;
}

}  // namespace pellora
