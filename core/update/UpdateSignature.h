#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pellora {

// The proof that a release comes from its publisher. The publisher signs, with Ed25519 (pure,
// RFC 8032), the UTF-8 bytes
//
//   "pellora-update-v1\n" + BUNDLE_ID + "\n" + VERSION + "\n" + ARCHIVE_SHA256 + "\n"
//
// where BUNDLE_ID is the identifier the installed program must keep ("com.quorlin.Pellora"),
// VERSION is the manifest's `version` without surrounding whitespace and newlines, and
// ARCHIVE_SHA256 is the SHA-256 of the release archive as 64 lower-case hexadecimal digits. The
// manifest carries the 64-byte signature in standard base64 as "signature"; the build pins the
// publisher's public key, its 32 raw bytes in standard base64.
class UpdateSignature {
 public:
  static std::string signedMessage(std::string_view bundleIdentifier, std::string_view version,
                                   std::string_view archiveDigest);

  // Nothing when `signature` is a valid signature of `message` under `publicKey`; otherwise
  // why not, for the user: no key pinned, no signature, or a signature that does not verify.
  // Surrounding whitespace of the base64 texts is ignored. Never throws; any thread.
  static std::optional<std::string> check(std::string_view publicKey,
                                          const std::optional<std::string>& signature,
                                          std::string_view message);
};

}  // namespace pellora
