#pragma once

#include <string_view>

namespace pellora {

// Ed25519 signatures (RFC 8032, pure Ed25519 over the whole message).
class Ed25519 {
 public:
  static constexpr std::size_t kPublicKeyBytes = 32;
  static constexpr std::size_t kSignatureBytes = 64;

  // Whether `signature` (64 raw bytes) signs `message` under `publicKey` (32 raw bytes). False
  // for keys or signatures of any other length and for anything the library refuses. Never
  // throws; safe from any thread.
  static bool verify(std::string_view publicKey, std::string_view message,
                     std::string_view signature);
};

}  // namespace pellora
