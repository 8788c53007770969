/*
 * Parses and orders release versions. `parse` trims the text, drops one leading "v" or "V", and
 * splits off a prerelease at the first "-". It then reads two or three dot-separated whole
 * numbers. Ordering compares the numbers first, then puts a prerelease before its release, and
 * compares two prereleases with the locale's numeric-aware collation.
 */
#include "core/base/SemanticVersion.h"

#include <charconv>
#include <tuple>
#include <vector>

#include "core/base/UnicodeText.h"

namespace pellora {
namespace {

// A whole decimal integer with an optional sign, nothing else around it.
std::optional<std::int64_t> wholeNumber(std::string_view text) {
  // from_chars accepts a "-" but not a "+", so one "+" is stripped here; "+-5" is refused so that
  // a number never carries two signs.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') {
      return std::nullopt;
    }
  }
  std::int64_t value = 0;
  const auto* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // Empty text, trailing characters such as "4a", and a value beyond int64 (result_out_of_range)
  // all yield nothing.
  if (text.empty() || error != std::errc() || stop != end) {
    return std::nullopt;
  }
  return value;
}

std::vector<std::string_view> nonEmptyPieces(std::string_view core) {
  std::vector<std::string_view> pieces;
  for (;;) {
    const auto dot = core.find('.');
    if (const auto piece = core.substr(0, dot); !piece.empty()) {
      pieces.push_back(piece);
    }
    if (dot == std::string_view::npos) {
      return pieces;
    }
    core.remove_prefix(dot + 1);
  }
}

}  // namespace

std::optional<SemanticVersion> SemanticVersion::parse(std::string_view text) {
  const std::string trimmed = UnicodeText::trimmed(text);
  std::string_view rest = trimmed;
  if (!rest.empty() && (rest.front() == 'v' || rest.front() == 'V')) {
    rest.remove_prefix(1);
  }
  if (rest.empty()) {
    return std::nullopt;
  }
  SemanticVersion version;
  const auto dash = rest.find('-');
  if (dash != std::string_view::npos) {
    // An empty or blank prerelease, as in "1.4-", becomes no prerelease. Later dashes stay in it,
    // so "1.4-rc-1" has the prerelease "rc-1".
    version.prerelease = UnicodeText::trimmedNonEmpty(rest.substr(dash + 1));
  }
  const auto pieces = nonEmptyPieces(rest.substr(0, dash));
  // With two numbers the patch keeps its default of 0, so "1.4" reads as 1.4.0.
  if (pieces.size() != 2 && pieces.size() != 3) {
    return std::nullopt;
  }
  std::int64_t* fields[] = {&version.major, &version.minor, &version.patch};
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const auto number = wholeNumber(pieces[i]);
    if (!number || *number < 0) {
      return std::nullopt;
    }
    *fields[i] = *number;
  }
  return version;
}

std::string SemanticVersion::description() const {
  std::string text =
      std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (prerelease) {
    text += "-" + *prerelease;
  }
  return text;
}

bool operator<(const SemanticVersion& a, const SemanticVersion& b) {
  const auto numbersA = std::tie(a.major, a.minor, a.patch);
  const auto numbersB = std::tie(b.major, b.minor, b.patch);
  if (numbersA != numbersB) {
    return numbersA < numbersB;
  }
  // With equal numbers, a release is never below the other version and a prerelease is below a
  // release, e.g. 1.4.0-beta < 1.4.0.
  if (!a.prerelease) {
    return false;
  }
  if (!b.prerelease) {
    return true;
  }
  return UnicodeText::localizedStandardCompare(*a.prerelease, *b.prerelease) < 0;
}

}  // namespace pellora
