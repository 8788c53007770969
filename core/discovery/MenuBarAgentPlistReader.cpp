#include "core/discovery/MenuBarAgentPlistReader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>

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

// Views into `text`, which must outlive them.
std::vector<std::string_view> splitComponents(std::string_view text) {
  std::vector<std::string_view> components;
  for (;;) {
    const auto separator = text.find("::");
    components.emplace_back(text.substr(0, separator));
    if (separator == std::string_view::npos) {
      return components;
    }
    text.remove_prefix(separator + 2);
  }
}

bool isWholeInt64(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    digits.remove_prefix(1);
  }
  if (digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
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
  const auto bytes = FileContents::read(file);
  if (!bytes) {
    return {};
  }
  const auto positions = PropertyListReader::dictionary(*bytes, "TrailingItemPreferredPositions");
  if (!positions) {
    return {};
  }
  return parse(*positions);
}

std::vector<DiscoveredPlistEntry> MenuBarAgentPlistReader::parse(
    const PlistDictionary& trailingPositions) {
  struct Merged {
    std::int64_t minPosition;
    std::optional<std::string> hint;
  };
  std::map<std::string, Merged> byIdentifier;
  for (const auto& [key, value] : trailingPositions) {
    if (!key.starts_with(kStatusPrefix)) {
      continue;
    }
    const auto components = splitComponents(std::string_view(key).substr(kStatusPrefix.size()));
    std::string identifier = UnicodeText::trimmed(components[0]);
    if (identifier.empty()) {
      continue;
    }
    Merged entry{position(value),
                 sanitizeHint(components.size() >= 2 ? std::optional(std::string(components[1]))
                                                     : std::nullopt)};
    const auto [existing, inserted] = byIdentifier.try_emplace(std::move(identifier));
    if (!inserted) {
      entry.minPosition = std::min(entry.minPosition, existing->second.minPosition);
      if (existing->second.hint) {
        entry.hint = std::move(existing->second.hint);
      }
    }
    existing->second = std::move(entry);
  }

  std::vector<DiscoveredPlistEntry> entries;
  entries.reserve(byIdentifier.size());
  for (auto& [identifier, merged] : byIdentifier) {
    const bool isSystem = isSystemBundle(identifier);
    entries.push_back({identifier, merged.minPosition, std::move(merged.hint), isSystem});
  }
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    if (a.trailingPosition != b.trailingPosition) {
      return a.trailingPosition < b.trailingPosition;
    }
    return a.bundleIdentifier < b.bundleIdentifier;
  });
  return entries;
}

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
