#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pellora {

// The update failures the user sees; `localizedDescription()` is the message (English in every
// interface language).
class AppUpdateError {
 public:
  enum class Kind {
    httpError,
    checksumMismatch,
    extractionFailed,
    invalidAppBundle,
    invalidFeedURL,
    invalidManifest,
    invalidDownloadURL,
    sizeMismatch,
    invalidSignature,
  };

  static AppUpdateError httpError(int statusCode);
  static AppUpdateError checksumMismatch(std::string expected, std::string actual);
  static AppUpdateError extractionFailed(std::string detail);
  static AppUpdateError invalidAppBundle(std::string detail);
  static AppUpdateError invalidFeedURL() { return AppUpdateError(Kind::invalidFeedURL); }
  static AppUpdateError invalidManifest() { return AppUpdateError(Kind::invalidManifest); }
  static AppUpdateError invalidDownloadURL() { return AppUpdateError(Kind::invalidDownloadURL); }
  // The archive's size differs from the manifest's `sizeBytes`; `actual` is nothing when the
  // transfer was stopped as it went beyond it.
  static AppUpdateError sizeMismatch(std::int64_t expected, std::optional<std::int64_t> actual);
  // The release does not carry a valid signature of its publisher; `detail` says why.
  static AppUpdateError invalidSignature(std::string detail);

  Kind kind() const { return kind_; }
  std::string localizedDescription() const;

  bool operator==(const AppUpdateError& other) const = default;

 private:
  explicit AppUpdateError(Kind kind) : kind_(kind) {}

  Kind kind_;
  int statusCode_ = 0;
  std::int64_t expectedSize_ = 0;           // sizeMismatch
  std::optional<std::int64_t> actualSize_;  // sizeMismatch
  std::string expected_;                    // checksumMismatch
  std::string actual_;                      // checksumMismatch
  std::string detail_;                      // extractionFailed, invalidAppBundle, invalidSignature
};

}  // namespace pellora
