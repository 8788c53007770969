/*
 * Checks URLComponents::parse. Each of scheme, host and query is nullopt when its part is absent
 * and empty when the part is present but empty. The test lists text that must be refused: spaces,
 * bad percent escapes, non-ASCII letters, a scheme starting with a digit, a bad port, an unclosed
 * bracket, a newline, braces or quotes. It also checks query lookup by percent-decoded name, and
 * checks that appendingQueryItem percent-encodes its value, joins with "&" only after a nonempty
 * query, and keeps the fragment last.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/URLComponents.h"

namespace pellora {
namespace {

TEST(URLComponentsTest, SplitsSchemeHostAndQuery) {
  struct Case {
    std::string text;
    std::optional<std::string> scheme, host, query;
  };
  const std::vector<Case> cases = {
      {"https://example.com/api?a=1#top", "https", "example.com", "a=1"},
      {"HTTPS://user:pw@Example.com:8443/x", "HTTPS", "Example.com", std::nullopt},
      {"https://[::1]:8443/x?", "https", "[::1]", ""},
      {"https:///path", "https", "", std::nullopt},
      {"https:rest", "https", std::nullopt, std::nullopt},
      {"/relative/path?q", std::nullopt, std::nullopt, "q"},
      {"https://example.com/%E4%B8%AD", "https", "example.com", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto url = URLComponents::parse(c.text);
    ASSERT_TRUE(url) << c.text;
    EXPECT_EQ(url->scheme(), c.scheme) << c.text;
    EXPECT_EQ(url->host(), c.host) << c.text;
    EXPECT_EQ(url->query(), c.query) << c.text;
  }
}

TEST(URLComponentsTest, RefusesTextsThatAreNoURL) {
  for (const std::string text :
       {"https://exa mple.com/", "https://example.com/a b", "https://example.com/%zz",
        "https://example.com/%4", "https://exämple.com/", "1https://example.com",
        "https://example.com:80a/", "https://[::1/", "https://example.com/\n",
        "https://example.com/{x}", "https://example.com/?q=\"x\""}) {
    EXPECT_FALSE(URLComponents::parse(text)) << text;
  }
}

TEST(URLComponentsTest, FindsQueryItemsByDecodedNameAndAppendsEncodedOnes) {
  const auto url = *URLComponents::parse("https://e.com/api?a=1&%63urrent=2&b#frag");
  EXPECT_TRUE(url.hasQueryItem("current"));
  // "b" has no "=" yet still counts as an item; "cur" is only a prefix of a name and does not
  // match.
  EXPECT_TRUE(url.hasQueryItem("b"));
  EXPECT_FALSE(url.hasQueryItem("cur"));

  struct Case {
    std::string text, expected;
  };
  const std::vector<Case> cases = {
      {"https://e.com/api", "https://e.com/api?current=1.0.0-beta%2B7%20%26x%3D%C3%A9"},
      {"https://e.com/api?", "https://e.com/api?current=1.0.0-beta%2B7%20%26x%3D%C3%A9"},
      {"https://e.com/api?a=1#f?g",
       "https://e.com/api?a=1&current=1.0.0-beta%2B7%20%26x%3D%C3%A9#f?g"},
  };
  for (const auto& c : cases) {
    // Plus, space, "&", "=" and the UTF-8 bytes of "é" are all escaped, so the value cannot split
    // into more items and the result parses again.
    const auto appended =
        URLComponents::parse(c.text)->appendingQueryItem("current", "1.0.0-beta+7 &x=é");
    EXPECT_EQ(appended.text(), c.expected);
    EXPECT_TRUE(appended.hasQueryItem("current"));
    EXPECT_TRUE(URLComponents::parse(appended.text())) << appended.text();
  }
}

}  // namespace
}  // namespace pellora
