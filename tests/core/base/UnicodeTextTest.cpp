/*
 * Checks the UnicodeText helpers. Trimming removes Unicode white space and line breaks from both
 * ends but keeps the zero-width space, and trimmedNonEmpty returns nullopt for blank or absent
 * text. The comparison orders digit runs by value and ignores case except to break ties.
 * Containment folds case, and an empty needle never matches. Character counts are user-perceived
 * characters, not bytes or code points.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/base/UnicodeText.h"

namespace pellora {
namespace {

TEST(UnicodeTextTest, TrimsUnicodeWhitespaceAndNewlinesFromBothEndsOnly) {
  struct Case {
    std::string input, expected;
  };
  const std::vector<Case> cases = {
      {"  Battery  ", "Battery"},
      {"\n\t Clock \r\n", "Clock"},
      {"\u00A0\u3000Wi-Fi\u2028\u0085", "Wi-Fi"},  // no-break, ideographic, line separator, NEL
      {"a b", "a b"},
      {" \n ", ""},
      {"", ""},
      {"\u200Bx", "\u200Bx"},  // zero-width space is not white space
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UnicodeText::trimmed(c.input), c.expected) << c.input;
  }
  EXPECT_EQ(UnicodeText::trimmedNonEmpty(std::string(" \n")), std::nullopt);
  EXPECT_EQ(UnicodeText::trimmedNonEmpty(std::optional<std::string>()), std::nullopt);
}

TEST(UnicodeTextTest, StandardCompareOrdersDigitRunsByValueAndIgnoresCaseExceptForTies) {
  std::vector<std::string> names = {"beta.10", "Beta.2", "beta.2", "alpha",
                                    "Zeta",    "item 9", "item 10"};
  std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
    return UnicodeText::localizedStandardCompare(a, b) < 0;
  });
  // On a tie the lower-case form sorts first, so "beta.2" precedes "Beta.2", and "item 9" precedes
  // "item 10" because 9 < 10.
  EXPECT_EQ(names, (std::vector<std::string>{"alpha", "beta.2", "Beta.2", "beta.10", "item 9",
                                             "item 10", "Zeta"}));
  EXPECT_EQ(UnicodeText::localizedStandardCompare("same", "same"), 0);
  EXPECT_NE(UnicodeText::localizedStandardCompare("a", "A"), 0);
}

TEST(UnicodeTextTest, CaseInsensitiveContainmentFoldsCase) {
  EXPECT_TRUE(UnicodeText::localizedCaseInsensitiveContains("Wi-Fi Menu", "wi-fi"));
  // Folding expands "ß" to "ss", so the lower-case spelling is found in the upper-case one.
  EXPECT_TRUE(UnicodeText::localizedCaseInsensitiveContains("STRASSE", "straße"));
  EXPECT_TRUE(UnicodeText::localizedCaseInsensitiveContains("Écran", "écr"));
  EXPECT_FALSE(UnicodeText::localizedCaseInsensitiveContains("Clock", "lock9"));
  EXPECT_FALSE(UnicodeText::localizedCaseInsensitiveContains("anything", ""));
  EXPECT_TRUE(UnicodeText::equalsIgnoringCase("Dropbox", "DROPBOX"));
  EXPECT_EQ(UnicodeText::uppercased("AppLogo"), "APPLOGO");
}

TEST(UnicodeTextTest, CountsUserPerceivedCharacters) {
  // Three emoji joined by zero-width joiners count as one, the space as one, and "e" with a
  // combining accent as one, giving 3.
  EXPECT_EQ(UnicodeText::characterCount("\U0001F468\u200D\U0001F469\u200D\U0001F467 e\u0301"), 3u);
  EXPECT_EQ(UnicodeText::characterCount("中文"), 2u);
  EXPECT_EQ(UnicodeText::characterCount(""), 0u);
}

}  // namespace
}  // namespace pellora
