/*
 * Checks Base64 round trips on the standard alphabet with "=" padding, including empty input and
 * bytes at both ends of the range. It also checks that decode returns nullopt for any text that
 * encode could not have produced.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/Base64.h"

namespace pellora {
namespace {

TEST(Base64Test, EncodesAndDecodesTheStandardAlphabetWithPadding) {
  struct Case {
    std::string bytes, text;
  };
  const std::vector<Case> cases = {
      {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string("\x00\xff\xfe\x3e\x3f", 5), "AP/+Pj8="},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Base64::encode(c.bytes), c.text);
    EXPECT_EQ(Base64::decode(c.text), c.bytes) << c.text;
  }
}

TEST(Base64Test, RefusesEverythingButCanonicalText) {
  // The rejected forms include wrong or missing padding, padding in the middle, whitespace,
  // URL-safe characters, and "Zh==" or "Zm9=", which have a valid length but nonzero leftover
  // bits.
  for (const std::string text : {"Zg", "Zg=", "Zm9", "Zh==", "Zm9=", "Zm=v",
                                 "====", "Zg==Zg==", "Z g=", "Zm9v\n", "Zm-v", "Zm_v", " Zm9v"}) {
    EXPECT_EQ(Base64::decode(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace pellora
