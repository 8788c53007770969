/*
 * Pins down what SemanticVersion::parse accepts, seen through description(), and how parsed
 * versions compare. Surrounding whitespace and one "v", "V" or "+" prefix are allowed. The core is
 * two or three dot-separated decimal numbers that fit in a signed 64-bit value, with empty pieces
 * dropped and a missing third number read as 0. An optional "-" starts a prerelease, which is
 * trimmed and dropped when empty. Ordering compares the numbers by value, puts a prerelease before
 * its release, and compares digit pieces within a prerelease by value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/SemanticVersion.h"

namespace pellora {
namespace {

std::string described(std::string_view text) {
  const auto version = SemanticVersion::parse(text);
  // "(none)" marks rejected text, so accepted and rejected inputs share one table.
  return version ? version->description() : "(none)";
}

TEST(SemanticVersionTest, ReadsTwoOrThreeNumbersWithOptionalPrefixAndPrerelease) {
  struct Case {
    std::string text, expected;
  };
  const std::vector<Case> cases = {
      {"1.2.3", "1.2.3"},
      {"v1.2.3", "1.2.3"},
      {"V1.2.3", "1.2.3"},
      {" \n1.2.3\t ", "1.2.3"},
      {"1.2", "1.2.0"},
      {"1..2", "1.2.0"},  // empty pieces are dropped
      {"+1.2.3", "1.2.3"},
      {"-0.1", "(none)"},  // the dash starts the prerelease: the core is empty
      {"1.2.3-beta-2", "1.2.3-beta-2"},
      {"1.2.3-", "1.2.3"},
      {"1.2.3- rc.1 ", "1.2.3-rc.1"},
      {"1.4.0-beta.2", "1.4.0-beta.2"},
      {"1", "(none)"},
      {"1.2.3.4", "(none)"},
      {"1.x.3", "(none)"},
      {"1.-2.3", "(none)"},
      {"1.2.-3", "1.2.0-3"},  // the dash ends the core early
      {"1.2.+-3", "(none)"},
      {"1.2. 3", "(none)"},
      {"1.2.3 -beta", "(none)"},  // the core itself is not trimmed
      {"", "(none)"},
      {"v", "(none)"},
      {" v ", "(none)"},
      {"vv1.2", "(none)"},
      {"latest", "(none)"},
      {"1.2.99999999999999999999", "(none)"},  // beyond 64 bits
      {"9223372036854775807.0", "9223372036854775807.0.0"},
      {"１.２.３", "(none)"},  // full-width digits are no decimal digits
  };
  for (const auto& c : cases) {
    EXPECT_EQ(described(c.text), c.expected) << "'" << c.text << "'";
  }
}

TEST(SemanticVersionTest, EqualityNeedsTheSameNumbersAndPrereleaseText) {
  EXPECT_EQ(SemanticVersion::parse("v1.2.3"), SemanticVersion::parse(" 1.2.3 "));
  EXPECT_EQ(SemanticVersion::parse("1.2"), SemanticVersion::parse("1.2.0"));
  EXPECT_NE(SemanticVersion::parse("1.2.3-beta"), SemanticVersion::parse("1.2.3"));
  // Prerelease text is compared with case, so "beta" and "Beta" differ.
  EXPECT_NE(SemanticVersion::parse("1.2.3-beta"), SemanticVersion::parse("1.2.3-Beta"));
}

TEST(SemanticVersionTest, OrdersNumbersFirstThenPrereleaseBeforeRelease) {
  struct Case {
    std::string smaller, larger;
  };
  const std::vector<Case> cases = {
      {"1.2.3-beta", "1.2.3"}, {"1.2.3-beta.2", "1.2.3-beta.10"}, {"1.2.9", "1.2.10"},
      {"1.9.9", "1.10.0"},     {"0.9.9-rc.1", "1.0.0-alpha"},     {"1.2.3-alpha", "1.2.3-beta"},
      {"1.3.0-beta", "1.3.0"}, {"2.0.0-rc.9", "2.0.0-rc.10"},
  };
  for (const auto& c : cases) {
    const auto smaller = *SemanticVersion::parse(c.smaller);
    const auto larger = *SemanticVersion::parse(c.larger);
    EXPECT_TRUE(smaller < larger) << c.smaller << " < " << c.larger;
    EXPECT_FALSE(larger < smaller) << c.larger << " < " << c.smaller;
    EXPECT_TRUE(larger > smaller && smaller <= larger && larger >= smaller);
  }
  // The order is strict: no version, with or without a prerelease, is below itself.
  const auto release = *SemanticVersion::parse("1.2.3");
  EXPECT_FALSE(release < release);
  EXPECT_TRUE(release <= release && release >= release);
  const auto beta = *SemanticVersion::parse("1.2.3-beta");
  EXPECT_FALSE(beta < beta);
}

}  // namespace
}  // namespace pellora
