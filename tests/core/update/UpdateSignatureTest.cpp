/*
 * Tests UpdateSignature. signedMessage builds the exact text that gets signed. check verifies a
 * base64 signature of that text against a base64 public key, returning nullopt on success and an
 * error sentence otherwise. testing::UpdateSigningKey supplies a public key and signs messages,
 * and two instances give different keys, so cases can mix right and wrong keys, messages and
 * signatures.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/Base64.h"
#include "core/update/UpdateSignature.h"
#include "support/UpdateSigningKey.h"

namespace pellora {
namespace {

const std::string kDigest(64, 'a');

TEST(UpdateSignatureTest, SignsTheIdentifierTheTrimmedVersionAndTheDigestOnLinesOfTheirOwn) {
  // The message holds a fixed format line, the identifier, the version with its surrounding
  // whitespace trimmed, and the digest, each ending in a newline. So " 2.0.0\n" becomes "2.0.0".
  EXPECT_EQ(UpdateSignature::signedMessage("com.quorlin.Pellora", " 2.0.0\n", kDigest),
            "pellora-update-v1\ncom.quorlin.Pellora\n2.0.0\n" + kDigest + "\n");
}

TEST(UpdateSignatureTest, OnlyTheSignatureOfThisMessageByThePinnedKeyPasses) {
  testing::UpdateSigningKey publisher;
  testing::UpdateSigningKey stranger;
  const auto message = UpdateSignature::signedMessage("com.quorlin.Pellora", "2.0.0", kDigest);
  const std::string noSignature = "the release is not signed";
  const std::string mismatch = "the signature does not match this release and its publisher";
  const std::string noKey = "this build has no valid publisher key";
  struct Case {
    std::string name;
    std::string key;
    std::optional<std::string> signature;
    std::optional<std::string> verdict;
  };
  const auto other = [&](const std::string& version) {
    return publisher.sign(UpdateSignature::signedMessage("com.quorlin.Pellora", version, kDigest));
  };
  // A missing or blank signature reports "not signed". A pinned key that is empty, or that decodes
  // to 31 rather than 32 bytes, reports "no valid publisher key" even when the signature is good.
  // Everything else that fails to verify is a mismatch: another key, another message, non-base64
  // text, or 63 bytes. Whitespace around key and signature is ignored.
  const std::vector<Case> cases = {
      {"signed", publisher.publicKey(), publisher.sign(message), std::nullopt},
      {"signed, with spaces around", " " + publisher.publicKey() + "\n",
       "\t" + publisher.sign(message) + " \n", std::nullopt},
      {"absent", publisher.publicKey(), std::nullopt, noSignature},
      {"blank", publisher.publicKey(), "  \n", noSignature},
      {"by another key", publisher.publicKey(), stranger.sign(message), mismatch},
      {"of another version", publisher.publicKey(), other("2.0.1"), mismatch},
      {"of another product", publisher.publicKey(),
       publisher.sign(UpdateSignature::signedMessage("com.example.Other", "2.0.0", kDigest)),
       mismatch},
      {"not base64", publisher.publicKey(), "not base64!", mismatch},
      {"too short", publisher.publicKey(), Base64::encode(std::string(63, 'x')), mismatch},
      {"no key pinned", "", publisher.sign(message), noKey},
      {"key of the wrong length", Base64::encode(std::string(31, 'k')), publisher.sign(message),
       noKey},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UpdateSignature::check(c.key, c.signature, message), c.verdict) << c.name;
  }
}

TEST(UpdateSignatureTest, AChangedByteOfTheMessageOrTheSignatureFails) {
  testing::UpdateSigningKey publisher;
  const auto message = UpdateSignature::signedMessage("com.quorlin.Pellora", "2.0.0", kDigest);
  const auto signature = *Base64::decode(publisher.sign(message));
  // Flipping the lowest bit of the first, a middle and the last of the 64 signature bytes must
  // each fail. check returns a value only on failure, hence EXPECT_TRUE.
  for (std::size_t index : {std::size_t{0}, std::size_t{31}, std::size_t{63}}) {
    auto flipped = signature;
    flipped[index] = static_cast<char>(flipped[index] ^ 0x01);
    EXPECT_TRUE(UpdateSignature::check(publisher.publicKey(), Base64::encode(flipped), message))
        << index;
  }
  auto changed = message;
  // The message ends in a newline, so size() - 2 is the digest's final character, and changing it
  // from 'a' to 'b' must break verification.
  changed[changed.size() - 2] = 'b';  // the last digit of the digest
  EXPECT_TRUE(UpdateSignature::check(publisher.publicKey(), Base64::encode(signature), changed));
}

}  // namespace
}  // namespace pellora
