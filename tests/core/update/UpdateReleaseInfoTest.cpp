/*
 * Tests UpdateReleaseInfo's JSON decoding and encoding, and AppUpdateService::parseManifest, which
 * adds value checks on top of decoding. kComplete sets every known field. manifestWith builds a
 * minimal manifest and appends extra members to it. verdict turns parseManifest's variant result
 * into either the error's localized text or "ok", so each case is compared as a plain string. As
 * the cases expect, decode checks only JSON shape and value types. parseManifest further rejects a
 * non-version, a download URL that is not absolute https, a malformed digest and a negative size.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "core/update/AppUpdateService.h"
#include "core/update/UpdateReleaseInfo.h"

namespace pellora {
namespace {

// Every field here differs from its default, and "somethingElse" is an unknown key that decoding
// must skip. The digest keeps its "sha256:" prefix and upper-case hex in the decoded record.
const char* kComplete = R"({
  "version": "1.4.0-beta.2", "tag": "v1.4.0-beta.2", "publishedAt": "2026-03-01T10:00:00Z",
  "notes": "Faster panel", "downloadURL": "https://example.com/Pellora-1.4.0.zip",
  "sha256": "sha256:ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789",
  "sizeBytes": 12345678, "minimumSystemVersion": "26.0", "signature": "c2lnbmF0dXJl",
  "somethingElse": [1, 2, 3]
})";

// Always supplies version, tag and downloadURL, the keys decode requires, so each case varies only
// what it appends. A comma is added only for non-empty members: "" gives the three-key object,
// while "\"notes\": 5" gives those keys followed by , "notes": 5}.
std::string manifestWith(const std::string& members) {
  return R"({"version": "1.2.0", "tag": "v1.2.0", "downloadURL": "https://example.com/a.zip")" +
         std::string(members.empty() ? "" : ", ") + members + "}";
}

// The error text for a manifest, or "ok".
std::string verdict(std::string_view data) {
  // The result holds either an UpdateReleaseInfo or an AppUpdateError.
  const auto result = AppUpdateService::parseManifest(data);
  if (const auto* error = std::get_if<AppUpdateError>(&result)) {
    return error->localizedDescription();
  }
  return "ok";
}

TEST(UpdateReleaseInfoTest, DecodesEveryFieldAndIgnoresUnknownKeys) {
  const auto info = UpdateReleaseInfo::decode(kComplete);
  ASSERT_TRUE(info);
  // Comparing whole records catches a field decoded into the wrong member or left unset.
  EXPECT_EQ(*info, (UpdateReleaseInfo{.version = "1.4.0-beta.2",
                                      .tag = "v1.4.0-beta.2",
                                      .publishedAt = "2026-03-01T10:00:00Z",
                                      .notes = "Faster panel",
                                      .downloadURL = "https://example.com/Pellora-1.4.0.zip",
                                      .sha256 = "sha256:ABCDEF0123456789ABCDEF0123456789"
                                                "ABCDEF0123456789ABCDEF0123456789",
                                      .sizeBytes = 12345678,
                                      .minimumSystemVersion = "26.0",
                                      .signature = "c2lnbmF0dXJl"}));
}

TEST(UpdateReleaseInfoTest, OptionalKeysMayBeMissingOrNullButNotOfAnotherType) {
  struct Case {
    std::string members;
    bool decodes;
  };
  // For sizeBytes, the cases expect any JSON number with a whole value that fits a signed 64-bit
  // integer. 12.0 and 1e3 are whole. 2^63-1 fits, but one more does not. 12.5 has a fraction, and
  // "12" is text. Decode accepts -5 here, although parseManifest later rejects negatives. For
  // every optional key, null counts as absent, and any other type fails.
  const std::vector<Case> cases = {
      {"", true},
      {R"("notes": null, "sha256": null, "sizeBytes": null, "publishedAt": null,)"
       R"( "signature": null)",
       true},
      {R"("sizeBytes": 12.0)", true},
      {R"("sizeBytes": 1e3)", true},
      {R"("sizeBytes": -5)", true},
      {R"("sizeBytes": 9223372036854775807)", true},
      {R"("sizeBytes": 9223372036854775808)", false},
      {R"("sizeBytes": 12.5)", false},
      {R"("sizeBytes": "12")", false},
      {R"("notes": 5)", false},
      {R"("sha256": ["a"])", false},
      {R"("minimumSystemVersion": false)", false},
      {R"("signature": 5)", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UpdateReleaseInfo::decode(manifestWith(c.members)).has_value(), c.decodes)
        << c.members;
  }
  // 1e3 must not only be accepted but become exactly 1000.
  EXPECT_EQ(UpdateReleaseInfo::decode(manifestWith(R"("sizeBytes": 1e3)"))->sizeBytes, 1000);
}

TEST(UpdateReleaseInfoTest, RequiredKeysMustBeTextAndTheWholeInputOneObject) {
  // Each entry either lacks or mistypes one required key, or breaks the one-object rule. The
  // rule-breakers are: an enclosing array, trailing text, an invalid UTF-8 byte inside a string,
  // empty input, a bare null, and 100000 levels of bracket nesting.
  const std::vector<std::string> rejected = {
      R"({"tag": "v1", "downloadURL": "https://e/a.zip"})",
      R"({"version": "1.0", "downloadURL": "https://e/a.zip"})",
      R"({"version": "1.0", "tag": "v1"})",
      R"({"version": null, "tag": "v1", "downloadURL": "https://e/a.zip"})",
      R"({"version": 1.0, "tag": "v1", "downloadURL": "https://e/a.zip"})",
      R"([{"version": "1.0", "tag": "v1", "downloadURL": "https://e/a.zip"}])",
      R"({"version": "1.0", "tag": "v1", "downloadURL": "https://e/a.zip"} trailing)",
      "{\"version\": \"1.\xff\", \"tag\": \"v1\", \"downloadURL\": \"https://e/a.zip\"}",
      "",
      "null",
      std::string(100000, '[') + std::string(100000, ']'),
  };
  for (const auto& json : rejected) {
    // The prefix keeps the failure message short for the 200000-character nesting case.
    EXPECT_FALSE(UpdateReleaseInfo::decode(json)) << json.substr(0, 80);
  }
}

TEST(UpdateReleaseInfoTest, EncodesRequiredKeysAlwaysAndOptionalKeysOnlyWithAValue) {
  const UpdateReleaseInfo minimal{.version = "1.2", .tag = "t", .downloadURL = "https://e/a.zip"};
  // Keys come out in a fixed order with no whitespace, and unset optional fields are left out
  // entirely.
  EXPECT_EQ(minimal.encoded(), R"({"version":"1.2","tag":"t","downloadURL":"https://e/a.zip"})");
  UpdateReleaseInfo withSome = minimal;
  // An empty string and zero are values rather than absence, so both are written. The expected
  // text places notes between tag and downloadURL, and sizeBytes after downloadURL.
  withSome.notes = "";
  withSome.sizeBytes = 0;
  EXPECT_EQ(withSome.encoded(),
            R"({"version":"1.2","tag":"t","notes":"","downloadURL":"https://e/a.zip",)"
            R"("sizeBytes":0})");
  const auto complete = *UpdateReleaseInfo::decode(kComplete);
  // Encoding the fully populated record and decoding the result must give back the same record.
  EXPECT_EQ(UpdateReleaseInfo::decode(complete.encoded()), complete);
}

TEST(ParseManifestTest, ChecksTheVersionAndTheDownloadURL) {
  struct Case {
    std::string manifest, verdict;
  };
  // A version that does not parse, such as "latest", is reported with the same JSON error as a
  // decode failure. The URL must use https (in any letter case), be absolute, contain no space and
  // not be empty. When both version and URL are bad, the version error wins.
  const std::vector<Case> cases = {
      {kComplete, "ok"},
      {manifestWith(""), "ok"},
      {R"({"version": "latest", "tag": "t", "downloadURL": "https://e/a.zip"})",
       "Invalid update manifest JSON"},
      {R"({"version": "1.2", "tag": "t", "downloadURL": "ftp://e/a.zip"})",
       "Invalid release download URL"},
      {R"({"version": "1.2", "tag": "t", "downloadURL": "http://e/a.zip"})",
       "Invalid release download URL"},
      {R"({"version": "1.2", "tag": "t", "downloadURL": "HTTPS://e/a.zip"})", "ok"},
      {R"({"version": "1.2", "tag": "t", "downloadURL": "/releases/a.zip"})",
       "Invalid release download URL"},
      {R"({"version": "1.2", "tag": "t", "downloadURL": "https://e/a b.zip"})",
       "Invalid release download URL"},
      {R"({"version": "1.2", "tag": "t", "downloadURL": ""})", "Invalid release download URL"},
      {R"({"version": "latest", "tag": "t", "downloadURL": "ftp://e/a.zip"})",
       "Invalid update manifest JSON"},
      {R"([{"version": "1.2", "tag": "t", "downloadURL": "https://e/a.zip"}])",
       "Invalid update manifest JSON"},
      {"not json", "Invalid update manifest JSON"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(verdict(c.manifest), c.verdict) << c.manifest;
  }
}

TEST(ParseManifestTest, AGivenDigestMustBeWholeAndASizeNotNegative) {
  const std::string digest = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
  struct Case {
    std::string members, verdict;
  };
  // A given digest may have surrounding whitespace and a "sha256:" prefix in any case, and both
  // are stripped. Exactly 64 hex digits must then remain, so 63, 65, a 'g' or a doubled prefix
  // fail. An empty or blank string is an error, unlike null. Size 0 passes, while -1 fails here
  // even though decode accepts negatives.
  const std::vector<Case> cases = {
      {R"("sha256": ")" + digest + R"(")", "ok"},
      {R"("sha256": " SHA256:)" + digest + R"(\n")", "ok"},
      {R"("sha256": null)", "ok"},
      {R"("sha256": "")", "Invalid update manifest JSON"},
      {R"("sha256": "  \n")", "Invalid update manifest JSON"},
      {R"("sha256": "sha256:")", "Invalid update manifest JSON"},
      {R"("sha256": "sha256: ")", "Invalid update manifest JSON"},
      {R"("sha256": ")" + digest.substr(1) + R"(")", "Invalid update manifest JSON"},
      {R"("sha256": ")" + digest + R"(0")", "Invalid update manifest JSON"},
      {R"("sha256": ")" + digest.substr(1) + R"(g")", "Invalid update manifest JSON"},
      {R"("sha256": "sha256:sha256:)" + digest + R"(")", "Invalid update manifest JSON"},
      {R"("sizeBytes": 0)", "ok"},
      {R"("sizeBytes": -1)", "Invalid update manifest JSON"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(verdict(manifestWith(c.members)), c.verdict) << c.members;
  }
}

TEST(ParseManifestTest, AManifestWithoutSignatureIsStillRead) {
  const auto result = AppUpdateService::parseManifest(manifestWith(""));
  ASSERT_TRUE(std::holds_alternative<UpdateReleaseInfo>(result));
  // A missing signature is not a parse error; it stays unset for the later signature check.
  EXPECT_EQ(std::get<UpdateReleaseInfo>(result).signature, std::nullopt);
}

TEST(UpdateReleaseInfoTest, TheExpectedDigestIsTheGivenOneWithoutItsSurroundings) {
  const std::string upper = "ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789";
  UpdateReleaseInfo info{.version = "1", .tag = "t", .downloadURL = "https://e/a.zip"};
  // With no sha256 set there is no expected digest.
  EXPECT_EQ(info.expectedDigest(), std::nullopt);
  info.sha256 = "\tSha256:" + upper + " ";
  // The tab, the mixed-case prefix and the trailing space are removed, while the hex keeps its
  // upper case.
  EXPECT_EQ(info.expectedDigest(), upper);
  info.sha256 = "sha256:" + upper.substr(2);
  // Dropping two characters leaves 62 hex digits after the prefix, so no digest is produced, and
  // hasWellFormedDigest agrees.
  EXPECT_EQ(info.expectedDigest(), std::nullopt);
  EXPECT_FALSE(info.hasWellFormedDigest());
}

TEST(ParseManifestTest, GivesBackTheRecordUnchanged) {
  const auto result = AppUpdateService::parseManifest(
      R"({"version": " v1.2 ", "tag": "t", "downloadURL": "https://e/a.zip"})");
  ASSERT_TRUE(std::holds_alternative<UpdateReleaseInfo>(result));
  // The version check accepts the spaces and the leading v, yet the returned record keeps the text
  // exactly as given.
  EXPECT_EQ(std::get<UpdateReleaseInfo>(result).version, " v1.2 ");
}

}  // namespace
}  // namespace pellora
