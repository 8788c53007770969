#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pellora {

// The Unicode text rules the whole program shares; every text comparison, trim and count goes
// through here. Texts are UTF-8; invalid sequences count as U+FFFD.
class UnicodeText {
 public:
  // Removes Unicode white space and line separators (tabs, spaces of every width, line and
  // paragraph breaks, NEL) from both ends.
  static std::string trimmed(std::string_view text);
  // The trimmed text, or nothing when it is empty after trimming.
  static std::optional<std::string> trimmedNonEmpty(std::string_view text);
  static std::optional<std::string> trimmedNonEmpty(const std::string& text) {
    return trimmedNonEmpty(std::string_view(text));
  }
  static std::optional<std::string> trimmedNonEmpty(const char* text) {
    return trimmedNonEmpty(std::string_view(text));
  }
  static std::optional<std::string> trimmedNonEmpty(const std::optional<std::string>& text);

  // Orders texts as people expect in lists: case and accents matter only to break ties, digit
  // runs compare by value ("beta.2" before "beta.10"), and different texts are never equal.
  // Returns a negative number, zero or a positive number.
  static int localizedStandardCompare(std::string_view left, std::string_view right);

  // Whether `text` contains `part`, ignoring case under full Unicode case folding. An empty
  // `part` is contained nowhere, as with the platform search that callers mirror.
  static bool localizedCaseInsensitiveContains(std::string_view text, std::string_view part);
  static bool equalsIgnoringCase(std::string_view left, std::string_view right);
  static std::string uppercased(std::string_view text);
  static std::string lowercased(std::string_view text);

  // User-perceived characters (extended grapheme clusters).
  static std::size_t characterCount(std::string_view text);
};

}  // namespace pellora
