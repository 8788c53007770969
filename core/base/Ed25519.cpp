/*
 * Checks Ed25519 signatures with OpenSSL. The raw public key becomes an EVP key, and a digest
 * context verifies the signature over the whole message in a single call. Both objects are freed
 * by their owning pointers on every path.
 */
#include "core/base/Ed25519.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <memory>

namespace pellora {
namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

const unsigned char* bytesOf(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

bool Ed25519::verify(std::string_view publicKey, std::string_view message,
                     std::string_view signature) {
  // Checked first, so the library never reads a key or signature of the wrong length.
  if (publicKey.size() != kPublicKeyBytes || signature.size() != kSignatureBytes) {
    return false;
  }
  Key key(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, bytesOf(publicKey), publicKey.size()),
      &EVP_PKEY_free);
  DigestContext context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  // Ed25519 takes no separate digest, hence the null digest and the one-shot EVP_DigestVerify in
  // place of update calls.
  const bool valid =
      key && context &&
      EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
      EVP_DigestVerify(context.get(), bytesOf(signature), signature.size(), bytesOf(message),
                       message.size()) == 1;
  // A refusal leaves the reason on this thread's error queue, where no later call expects it.
  ERR_clear_error();
  return valid;
}

}  // namespace pellora
