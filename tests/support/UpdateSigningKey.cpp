/*
 * Holds an OpenSSL Ed25519 key pair made in the constructor. publicKey exports its raw public half
 * in base64, sign signs any message, and signRelease signs the message UpdateSignature builds from
 * the expected bundle identifier, a version and the archive's SHA-256 digest.
 */
#include "support/UpdateSigningKey.h"

#include <openssl/evp.h>

#include <stdexcept>
#include <variant>

#include "core/base/Base64.h"
#include "core/base/Sha256.h"
#include "core/update/AppUpdateService.h"
#include "core/update/UpdateSignature.h"

namespace pellora::testing {

// Keeps OpenSSL types out of the header behind its forward declaration and frees the pair when the
// holder goes.
struct UpdateSigningKey::Key {
  EVP_PKEY* pair = nullptr;
  ~Key() { EVP_PKEY_free(pair); }
};

UpdateSigningKey::UpdateSigningKey() : key_(std::make_unique<Key>()) {
  EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
  // The chain stops at the first failing step, and the context is freed either way before the
  // throw.
  const bool made =
      context && EVP_PKEY_keygen_init(context) == 1 && EVP_PKEY_keygen(context, &key_->pair) == 1;
  EVP_PKEY_CTX_free(context);
  if (!made) {
    throw std::runtime_error("cannot make an Ed25519 key");
  }
}

UpdateSigningKey::~UpdateSigningKey() = default;

std::string UpdateSigningKey::publicKey() const {
  // An Ed25519 public key is 32 bytes; length comes back as the count actually written.
  std::string raw(32, '\0');
  std::size_t length = raw.size();
  EVP_PKEY_get_raw_public_key(key_->pair, reinterpret_cast<unsigned char*>(raw.data()), &length);
  raw.resize(length);
  return Base64::encode(raw);
}

std::string UpdateSigningKey::sign(std::string_view message) const {
  // An Ed25519 signature is 64 bytes; the digest arguments are null because Ed25519 signs the
  // whole message in one DigestSign call.
  std::string signature(64, '\0');
  std::size_t length = signature.size();
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  const bool signedIt =
      context && EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key_->pair) == 1 &&
      EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                     reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
  EVP_MD_CTX_free(context);
  if (!signedIt) {
    throw std::runtime_error("cannot sign with the Ed25519 key");
  }
  signature.resize(length);
  return Base64::encode(signature);
}

std::string UpdateSigningKey::signRelease(std::string_view version,
                                          const std::filesystem::path& archive) const {
  auto digest = Sha256::ofFile(archive);
  if (std::holds_alternative<PlatformError>(digest)) {
    throw std::runtime_error("cannot read " + archive.string());
  }
  return sign(UpdateSignature::signedMessage(AppUpdateService::expectedBundleIdentifier, version,
                                             std::get<std::string>(digest)));
}

}  // namespace pellora::testing
