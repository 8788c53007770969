#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace pellora::testing {

// An Ed25519 key pair made afresh for one test, to sign releases as their publisher would.
class UpdateSigningKey {
 public:
  UpdateSigningKey();
  ~UpdateSigningKey();
  UpdateSigningKey(const UpdateSigningKey&) = delete;
  UpdateSigningKey& operator=(const UpdateSigningKey&) = delete;

  // The 32 raw bytes of the public key in base64, as the build pins it.
  std::string publicKey() const;
  // The signature of `message` in base64, as a manifest carries it.
  std::string sign(std::string_view message) const;
  // The signature of a release of this program: `version` and the archive file's digest.
  std::string signRelease(std::string_view version, const std::filesystem::path& archive) const;

 private:
  struct Key;
  std::unique_ptr<Key> key_;
};

}  // namespace pellora::testing
