#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace pellora {

// The stand-in for ad-hoc code signing: a bundle's seal is the file
// "Contents/_CodeSignature/CodeResources" listing the SHA-256 of every file (and the target of
// every link) in the bundle. Verification recomputes the list and fails on any changed, missing
// or added file.
class AdHocCodeSigner {
 public:
  // Nothing on success, otherwise a one-line reason naming the bundle.
  static std::optional<std::string> sign(const std::filesystem::path& bundle);
  static std::optional<std::string> verify(const std::filesystem::path& bundle);
};

}  // namespace pellora
