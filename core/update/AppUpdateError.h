#pragma once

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
  };

  static AppUpdateError httpError(int statusCode);
  static AppUpdateError checksumMismatch(std::string expected, std::string actual);
  static AppUpdateError extractionFailed(std::string detail);
  static AppUpdateError invalidAppBundle(std::string detail);
  static AppUpdateError invalidFeedURL() { return AppUpdateError(Kind::invalidFeedURL); }
  static AppUpdateError invalidManifest() { return AppUpdateError(Kind::invalidManifest); }
  static AppUpdateError invalidDownloadURL() { return AppUpdateError(Kind::invalidDownloadURL); }

  Kind kind() const { return kind_; }
  std::string localizedDescription() const;

  bool operator==(const AppUpdateError& other) const = default;

 private:
  explicit AppUpdateError(Kind kind) : kind_(kind) {}

  Kind kind_;
  int statusCode_ = 0;
  std::string expected_;  // checksumMismatch
  std::string actual_;    // checksumMismatch
  std::string detail_;    // extractionFailed, invalidAppBundle
};

}  // namespace pellora
