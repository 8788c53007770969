/*
 * Builds the exact bytes a release signature covers, and verifies a signature over them with the
 * pinned key.
 */
#include "core/update/UpdateSignature.h"

#include "core/base/Base64.h"
#include "core/base/Ed25519.h"
#include "core/base/UnicodeText.h"

namespace pellora {

std::string UpdateSignature::signedMessage(std::string_view bundleIdentifier,
                                           std::string_view version,
                                           std::string_view archiveDigest) {
  std::string message = "pellora-update-v1\n";
  message.append(bundleIdentifier).append("\n");
  // Only the version is trimmed. The identifier and the digest go in as given, so the caller must
  // pass the digest in the form that was signed.
  message.append(UnicodeText::trimmed(version)).append("\n");
  message.append(archiveDigest).append("\n");
  return message;
}

std::optional<std::string> UpdateSignature::check(std::string_view publicKey,
                                                  const std::optional<std::string>& signature,
                                                  std::string_view message) {
  const auto key = Base64::decode(UnicodeText::trimmed(publicKey));
  // The key is checked first, so a build without a usable key reports that even for an unsigned
  // release.
  if (!key || key->size() != Ed25519::kPublicKeyBytes) {
    return "this build has no valid publisher key";
  }
  const auto text = UnicodeText::trimmedNonEmpty(signature);
  if (!text) {
    return "the release is not signed";
  }
  const auto bytes = Base64::decode(*text);
  if (!bytes || !Ed25519::verify(*key, message, *bytes)) {
    return "the signature does not match this release and its publisher";
  }
  return std::nullopt;
}

}  // namespace pellora
